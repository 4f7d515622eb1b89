#!/bin/sh
# Makes the accounts workbooks of the import tests with LibreOffice headless from accounts.csv:
# accounts.xls (97-2003) and accounts.xlsx. Run from this folder.
set -e
profile=$(mktemp -d)
soffice "-env:UserInstallation=file://$profile" --headless --infilter="CSV:44,34,76,1" \
  --convert-to xls:"MS Excel 97" accounts.csv
soffice "-env:UserInstallation=file://$profile" --headless --infilter="CSV:44,34,76,1" \
  --convert-to xlsx:"Calc MS Excel 2007 XML" accounts.csv
rm -rf "$profile"
