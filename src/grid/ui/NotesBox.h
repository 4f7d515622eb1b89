#pragma once

#include <QGroupBox>

class QPlainTextEdit;
class QPushButton;

namespace jov {

// The notes box `grbNotes` with its memo `MemoNotes`: a quote's notes shown under the
// pointer inside the window. It stays up after the user clicked into the memo.
class NotesBox : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr int kBelowPointer = 8; // pixels between the pointer and the box's top
    static constexpr int kInsideMargin = 8; // the box's bottom keeps this far inside the window

    explicit NotesBox(QWidget* window);

    // Shows the notes of a project with its top-left corner 8 px below the pointer (global
    // coordinates), moved where needed so that it stays inside the window.
    void showAt(const QString& projectName, const QString& notes, const QPoint& globalPointer);
    // The pointer moved on: hidden unless the user clicked into the memo.
    void hideUnlessClickedInto();
    bool clickedInto() const { return m_clickedInto; }

    // Opened for reading and writing a quote's notes: placed over the grid, "Done" shown, the
    // memo focused; stays until the memo is left.
    void openForEditing(const QString& projectName, const QString& notes);
    QPushButton* doneButton() const { return m_done; }

    QPlainTextEdit* memo() const { return MemoNotes; }
    // "Notes for: " + the project name with every "&" doubled (a single one would underline).
    static QString captionFor(const QString& projectName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* MemoNotes;
    QPushButton* m_done;
    bool m_clickedInto = false;
};

} // namespace jov
