#!/usr/bin/python3
"""Makes master.xls, the LibreOffice-made workbook the workbook tests start from.

Run once by hand (the result is committed): writes master.fods and has LibreOffice headless
convert it to the 97-2003 format. It holds several sheets, fonts, fills, merged cells,
formulas, shared and long texts, number formats, column widths, a name and a page set-up.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LONG = "".join("line %04d of a long note; " % i for i in range(400))  # > 8224 bytes

def cell(value, style=None, extra=""):
    s = ' table:style-name="%s"' % style if style else ""
    if value is None:
        return "<table:table-cell%s%s/>" % (s, extra)
    if isinstance(value, bool):
        return ('<table:table-cell%s%s office:value-type="boolean" office:boolean-value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (s, extra, str(value).lower(), str(value).upper()))
    if isinstance(value, (int, float)):
        return ('<table:table-cell%s%s office:value-type="float" office:value="%r"><text:p>%r</text:p>'
                "</table:table-cell>" % (s, extra, value, value))
    if value.startswith("of:="):
        return '<table:table-cell%s%s table:formula="%s"/>' % (s, extra, value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))
    if value.startswith("date:"):
        return ('<table:table-cell%s%s office:value-type="date" office:date-value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (s, extra, value[5:], value[5:]))
    return ('<table:table-cell%s%s office:value-type="string"><text:p>%s</text:p></table:table-cell>'
            % (s, extra, value.replace("&", "&amp;").replace("<", "&lt;")))

def row(*cells):
    return "<table:table-row>" + "".join(cells) + "</table:table-row>"

QUOTE = [
    row(cell("Quote Form", "ce1", ' table:number-columns-spanned="3" table:number-rows-spanned="1"'),
        '<table:covered-table-cell table:number-columns-repeated="2"/>', cell("Job")),
    row(cell("Company"), cell(None, "ce2"), cell(None), cell("Job")),
    row(cell("Amount"), cell(1500.5, "ce3"), cell(0.125, "ce4"), cell("date:2024-03-15", "ce5")),
    row(cell("Qty"), cell(3), cell("of:=[.B3]*[.B4]", "ce3"), cell(True)),
    row(cell("Total"), cell("of:=SUM([.B3:.B4])"), cell('of:=IF([.B5]>100;"big";"small")'),
        cell("note", "ce6")),
    row(cell("Größe – €"), cell("of:=1/0"), cell("of:=[.B3]-[.B4]*2"), cell('of:=[.A1]&" "&[.D1]')),
]
DATA = [row(cell(1), cell(LONG)), row(cell(2.25)), row(cell(-3)), row(cell("of:=SUM([.A1:.A3])"))]

DOC = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:percentage-style style:name="N3"><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text>%%</number:text></number:percentage-style>
 <number:date-style style:name="N4"><number:month/><number:text>/</number:text><number:day/><number:text>/</number:text><number:year/></number:date-style>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="1.5in"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="0.8in"/></style:style>
 <style:style style:name="ta1" style:family="table" style:master-page-name="Landscape"/>
 <style:style style:name="ce1" style:family="table-cell"><style:text-properties fo:font-weight="bold" fo:font-size="14pt"/></style:style>
 <style:style style:name="ce2" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffff00"/></style:style>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N2"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce5" style:family="table-cell" style:data-style-name="N4"/>
 <style:style style:name="ce6" style:family="table-cell"><style:text-properties fo:font-style="italic" fo:color="#ff0000"/></style:style>
 <style:page-layout style:name="pm1"><style:page-layout-properties style:print-orientation="landscape" fo:page-width="11in" fo:page-height="8.5in"/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Landscape" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:spreadsheet>
<table:table table:name="Quote" table:style-name="ta1">
 <table:table-column table:style-name="co1"/><table:table-column table:style-name="co2" table:number-columns-repeated="3"/>
 %s
</table:table>
<table:table table:name="Data">%s</table:table>
<table:table table:name="Empty"><table:table-row><table:table-cell/></table:table-row></table:table>
<table:named-expressions><table:named-range table:name="Amount" table:base-cell-address="$Quote.$B$3" table:cell-range-address="$Quote.$B$3"/></table:named-expressions>
</office:spreadsheet></office:body></office:document>
""" % ("\n".join(QUOTE), "\n".join(DATA))

def main():
    fods = os.path.join(HERE, "master.fods")
    with open(fods, "w", encoding="utf-8") as f:
        f.write(DOC)
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", "xls:MS Excel 97", "--outdir", HERE, fods], check=True)
    return 0

if __name__ == "__main__":
    sys.exit(main())
