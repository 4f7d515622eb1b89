/*
 * Runs a modal window that yields a folder path, typed by hand or filled in by the Servers,
 * Folders and Files buttons. Every text change in the path box re-decides whether the Create
 * button shows, based on whether that folder exists. Select turns the text into a folder, offers
 * to create a missing one, and hands it to finish, which stores the result and accepts. The static
 * choose sets the start folder, title line, filter and default file name, runs the window, and
 * returns nullopt unless it was accepted.
 */
#include "locations/ui/TfrmFolderGet.h"

#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "locations/FolderTest.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jov {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so a focused button does not become the dialog's default and fire on
    // Enter.
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QLabel* makeHint(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfrmFolderGet::TfrmFolderGet(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral(" Select Folder name"), QStringLiteral("Select Folder name"))
{
    setObjectName(QStringLiteral("frmFolderGet"));
    QWidget* b = body();

    m_lblTitle = new QLabel(b);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);

    auto* lblFolderName = new QLabel(QStringLiteral("Folder path name:"), b);
    lblFolderName->setObjectName(QStringLiteral("lblFolderName"));
    m_edtFolderName = new QLineEdit(b);
    m_edtFolderName->setObjectName(QStringLiteral("edtFolderName"));
    m_edtFolderName->setMinimumWidth(460);
    lblFolderName->setBuddy(m_edtFolderName);

    auto* btnServers = makeButton(b, QStringLiteral("btnServers"), QStringLiteral("Servers"));
    auto* btnFolders = makeButton(b, QStringLiteral("btnFolders"), QStringLiteral("Folders"));
    auto* btnFiles = makeButton(b, QStringLiteral("btnFiles"), QStringLiteral("Files"));
    auto* btnSelect = makeButton(b, QStringLiteral("btnSelect"), QStringLiteral("Select"));
    auto* btnAbort = makeButton(b, QStringLiteral("btnAbort"), QStringLiteral("Abort"));
    m_btnCreate = makeButton(b, QStringLiteral("btnCreate"), QStringLiteral("Create"));
    m_btnAllFolders = makeButton(b, QStringLiteral("btnAllFolders"), QStringLiteral("All Folders"));
    // Create appears only through edtFolderNameChange; both start hidden.
    m_btnCreate->hide();
    m_btnAllFolders->hide();

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(1, 1);
    grid->addWidget(btnServers, 0, 0);
    grid->addWidget(
        makeHint(b, QStringLiteral("lblServersHint"),
                 QStringLiteral("To begin a search from a network server, start with the server button.")),
        0, 1);
    grid->addWidget(btnFolders, 1, 0);
    grid->addWidget(
        makeHint(b, QStringLiteral("lblFoldersHint"),
                 QStringLiteral("The folders button will start with the current folder name, so to "
                                "review at a higher level, manually shorten the path text.")),
        1, 1);
    grid->addWidget(btnFiles, 2, 0);
    grid->addWidget(
        makeHint(b, QStringLiteral("lblFilesHint"),
                 QStringLiteral("The Files button will require that at least one valid file exists to "
                                "select the desired path.")),
        2, 1);
    grid->addWidget(
        makeHint(b, QStringLiteral("lblManualHint"),
                 QStringLiteral("The Folder path can also be entered manually without using any of the "
                                "buttons.")),
        3, 1);

    auto* pathRow = new QHBoxLayout();
    pathRow->addWidget(lblFolderName);
    pathRow->addWidget(m_edtFolderName, 1);
    pathRow->addWidget(m_btnCreate);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addWidget(m_btnAllFolders);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnSelect);
    buttonRow->addWidget(btnAbort);

    // The path row sits above the bold title line and the hint grid, with Select and Abort at the
    // bottom.
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(pathRow);
    layout->addWidget(m_lblTitle);
    layout->addLayout(grid);
    layout->addLayout(buttonRow);

    connect(btnServers, &QPushButton::clicked, this, &TfrmFolderGet::btnServersClick);
    connect(btnFolders, &QPushButton::clicked, this, &TfrmFolderGet::btnFoldersClick);
    connect(btnFiles, &QPushButton::clicked, this, &TfrmFolderGet::btnFilesClick);
    connect(m_btnAllFolders, &QPushButton::clicked, this, &TfrmFolderGet::btnAllFoldersClick);
    connect(m_btnCreate, &QPushButton::clicked, this, &TfrmFolderGet::btnCreateClick);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmFolderGet::btnSelectClick);
    // Abort rejects, so choose returns nullopt and no result folder is stored.
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_edtFolderName, &QLineEdit::textChanged, this, &TfrmFolderGet::edtFolderNameChange);
}

void TfrmFolderGet::setStartFolder(const QString& folder)
{
    m_startFolder = folder;
    m_edtFolderName->setText(folder);
    // Called directly because setText does not emit textChanged when the text is unchanged, for
    // example an empty start folder on a new window.
    edtFolderNameChange();
}

void TfrmFolderGet::setFileFilter(const QString& filter)
{
    // An empty filter falls back to every file, which dialogFilter turns into "*".
    m_fileFilter = filter.isEmpty() ? QStringLiteral("*.*") : filter;
}

void TfrmFolderGet::setDefaultFileName(const QString& name)
{
    m_defaultFileName = name;
}

void TfrmFolderGet::setTitleLine(const QString& text)
{
    m_lblTitle->setText(text);
}

std::optional<QString> TfrmFolderGet::choose(QWidget* parent, const QString& startFolder,
                                             const QString& titleLine, const QString& fileFilter,
                                             const QString& defaultFileName)
{
    TfrmFolderGet window(parent);
    window.setStartFolder(startFolder);
    window.setTitleLine(titleLine);
    window.setFileFilter(fileFilter);
    window.setDefaultFileName(defaultFileName);
    // resultFolder is only meaningful when finish ran, which is also the only path in this file
    // that accepts.
    if (window.showModal() != QDialog::Accepted)
        return std::nullopt;
    return window.resultFolder();
}

QString TfrmFolderGet::dialogFilter(const QString& filter)
{
    // "*.*" means every file; on file systems without extensions that is "*".
    auto patterns = [](QString p) {
        // For example "*.xls;*.xlsx" becomes "*.xls *.xlsx", the space-separated form the Qt file
        // dialog expects inside parentheses.
        return p.replace(QStringLiteral("*.*"), QStringLiteral("*")).replace(';', ' ');
    };
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A filter with no '|' is used as bare patterns, so "*.*" becomes "*".
    if (parts.size() < 2)
        return patterns(filter);
    QStringList entries;
    // Pairs "description|patterns" are read two at a time, and an unpaired last part is dropped.
    // For example "Excel|*.xlsx|All|*.*" gives "Excel (*.xlsx);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + patterns(parts[i + 1]) + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

QString TfrmFolderGet::chooseFile(const QString& startFolder, const QString& filter, const QString& fileName)
{
    // With a default file name the dialog opens with that file preselected inside the start
    // folder.
    const QString start = fileName.isEmpty() ? startFolder : QDir(startFolder).filePath(fileName);
    return QFileDialog::getOpenFileName(this, QString(), start, dialogFilter(filter));
}

QString TfrmFolderGet::chooseFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(this, title, startFolder);
}

void TfrmFolderGet::btnServersClick()
{
    // No network browser here: the server is named by hand.
    const std::optional<QString> answer =
        prompt().input(QStringLiteral("Servers"), QStringLiteral("Network server name:"));
    if (!answer)
        return;
    QString name = answer->trimmed();
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\\')) || name.endsWith(QLatin1Char('/')))
        name.chop(1);
    // A blank name, or one made only of slashes, leaves the path box untouched.
    if (name.isEmpty())
        return;
    m_edtFolderName->setText(QStringLiteral("\\\\") + name + QLatin1Char('\\'));
}

void TfrmFolderGet::btnFoldersClick()
{
    // Starts from whatever is currently typed, so shortening the text by hand browses from a
    // higher level.
    const QString chosen = chooseFolder(QStringLiteral("Select Directory "), m_edtFolderName->text());
    // A cancelled dialog returns an empty string and keeps the typed text.
    if (!chosen.isEmpty())
        m_edtFolderName->setText(QDir::toNativeSeparators(chosen));
}

void TfrmFolderGet::btnAllFoldersClick()
{
    const QString chosen = chooseFolder(QStringLiteral("Target Folder"), m_edtFolderName->text());
    if (!chosen.isEmpty())
        m_edtFolderName->setText(QDir::toNativeSeparators(chosen));
}

void TfrmFolderGet::btnFilesClick()
{
    const QString chosen = chooseFile(m_edtFolderName->text(), m_fileFilter, m_defaultFileName);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A chosen file ends the window at once with the folder holding it. A chosen directory is
    // accepted as it is. A path that is neither is ignored.
    if (info.isFile())
        finish(files::withTrailingSeparator(info.absolutePath()));
    else if (info.isDir())
        finish(QDir::toNativeSeparators(chosen));
}

void TfrmFolderGet::edtFolderNameChange()
{
    const QString text = m_edtFolderName->text();
    // Hidden for empty text, so Create is offered only for a non-empty path that does not exist
    // yet.
    m_btnCreate->setVisible(!text.isEmpty() && !FolderTest::exists(text));
}

void TfrmFolderGet::btnCreateClick()
{
    const QString folder = m_edtFolderName->text();
    // A failed FolderTest::passes is only reported; the window stays open either way.
    if (!FolderTest::passes(folder))
        prompt().alert(QStringLiteral("Unable to create folder:\r\n") + folder,
                       QStringLiteral("Folder not available"), Buttons::Ok, Icon::Warning);
    // Re-checked after the attempt so that Create hides once the folder exists.
    edtFolderNameChange();
}

void TfrmFolderGet::btnSelectClick()
{
    const QString text = m_edtFolderName->text();
    QString path = text;
    // A typed file name ("…\Report.xlsx") stands for its folder.
    if (text.size() >= 5 && text[text.size() - 5] == QLatin1Char('.')) {
        const qsizetype cut =
            std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
        // A file name with no separator at all leaves an empty path, which then falls back to the
        // start folder.
        path = cut < 0 ? QString() : text.left(cut + 1);
    }
    if (path.isEmpty())
        path = m_startFolder;
    // A network path is accepted without the existence check.
    if (FolderTest::isNetworkPath(path) || FolderTest::exists(path)) {
        finish(path);
        return;
    }
    const Answer answer =
        prompt().alert(QStringLiteral("Create new Folder:\r\n") + path,
                       QStringLiteral("Folder does not exist"), Buttons::YesNo, Icon::Question);
    // Answering No keeps the window open for another try.
    if (answer != Answer::Yes)
        return;
    // The folder is accepted only after FolderTest::passes succeeds on it; on failure the window
    // stays open.
    if (!FolderTest::passes(path)) {
        prompt().alert(QStringLiteral("Unable to create Folder:\r\n") + path, QStringLiteral("PROBLEM"),
                       Buttons::Ok, Icon::Warning);
        return;
    }
    finish(path);
}

void TfrmFolderGet::finish(const QString& folder)
{
    m_resultFolder = folder;
    // Accepting is what makes choose return the stored folder.
    done(QDialog::Accepted);
}

} // namespace jov
