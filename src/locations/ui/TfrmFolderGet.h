#pragma once

#include "base/ui/SecondaryWindow.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jov {

// The folder chooser: the user picks or types a folder. Network paths are accepted without
// a check; a missing local folder is offered for creation. Accepted means resultFolder() is
// the chosen folder; rejected ("Abort", the close image) means nothing was chosen.
class TfrmFolderGet : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmFolderGet(QWidget* parent = nullptr);

    // Also put into the edit field; the result when the field is emptied.
    void setStartFolder(const QString& folder);
    QString startFolder() const { return m_startFolder; }
    // Filter of the file dialog: "*.*" or pairs "description|pattern|description|pattern".
    void setFileFilter(const QString& filter);
    void setDefaultFileName(const QString& name);
    // The line above the buttons, e.g. "Location for Locations.mdb file".
    void setTitleLine(const QString& text);

    QString resultFolder() const { return m_resultFolder; }

    // Shows the window modally; the chosen folder, or nothing when aborted.
    static std::optional<QString> choose(QWidget* parent, const QString& startFolder,
                                         const QString& titleLine,
                                         const QString& fileFilter = QStringLiteral("*.*"),
                                         const QString& defaultFileName = QString());

    // A filter in "description|pattern" pairs as a file dialog filter.
    static QString dialogFilter(const QString& filter);

protected:
    // The system dialogs; tests answer them instead.
    virtual QString chooseFile(const QString& startFolder, const QString& filter, const QString& fileName);
    virtual QString chooseFolder(const QString& title, const QString& startFolder);

private:
    void btnServersClick();
    void btnFoldersClick();
    void btnFilesClick();
    void btnAllFoldersClick();
    void btnCreateClick();
    void btnSelectClick();
    void edtFolderNameChange();
    void finish(const QString& folder);

    QLabel* m_lblTitle;
    QLineEdit* m_edtFolderName;
    QPushButton* m_btnCreate;
    QPushButton* m_btnAllFolders;
    QString m_startFolder;
    QString m_resultFolder;
    QString m_fileFilter = QStringLiteral("*.*");
    QString m_defaultFileName;
};

} // namespace jov
