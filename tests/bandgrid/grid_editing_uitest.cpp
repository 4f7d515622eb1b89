#include "bandgrid/ui/GridDateTimeEditor.h"
#include "bandgrid/ui/GridEditorFactory.h"
#include "grid_test_print.h"
#include "grid_view_fixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::GridViewFixture;

namespace {

struct Commit
{
    int row;
    int column;
    QVariant value;
};

// The fixture with the focus on quote 103 and every commit recorded.
struct EditingFixture : GridViewFixture
{
    std::vector<Commit> commits;
    bool accept = true;

    EditingFixture()
    {
        view.hooks().commitEdit = [this](int row, int column, const QVariant& v) {
            commits.push_back({row, column, v});
            return accept;
        };
        view.locateKey(103);
    }

    template <class T> T* editorAs() const { return qobject_cast<T*>(view.editor()); }
};

} // namespace

TEST(BandedGridEditing, EditorLiesOverTheCellAndCommitsThroughTheHook)
{
    EditingFixture f;
    f.view.setFocusedColumn(f.cName);
    f.key(Qt::Key_F2);
    auto* edit = f.editorAs<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry().topLeft(), f.view.cellRect(f.view.focusedEntry(), f.cName).topLeft());
    EXPECT_EQ(edit->text(), "Quote 3");
    edit->setText("Sprinkler mains");
    f.key(Qt::Key_Return);
    ASSERT_EQ(f.commits.size(), 1u);
    EXPECT_EQ(f.commits[0].row, f.src.rowOfKey(103));
    EXPECT_EQ(f.commits[0].column, f.cName);
    EXPECT_EQ(f.commits[0].value.toString(), "Sprinkler mains");
    EXPECT_FALSE(f.view.isEditing());
    EXPECT_EQ(f.view.focusedColumn(), f.cNotes); // Enter goes on to the next cell

    // Escape drops the edit without a word to the owner.
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.view.isEditing());
    f.editorAs<QLineEdit>()->setText("never");
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.view.isEditing());
    EXPECT_EQ(f.commits.size(), 1u);

    // Typing starts an editor holding what was typed; a refused value keeps it open.
    f.accept = false;
    f.key(Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_NE(f.editorAs<QLineEdit>(), nullptr);
    EXPECT_EQ(f.editorAs<QLineEdit>()->text(), "x");
    f.key(Qt::Key_Tab);
    EXPECT_TRUE(f.view.isEditing());
    EXPECT_EQ(f.view.focusedColumn(), f.cNotes);
    f.accept = true;
    f.key(Qt::Key_Tab);
    EXPECT_FALSE(f.view.isEditing());
    EXPECT_EQ(f.view.focusedColumn(), f.cCost);
    EXPECT_EQ(f.commits.size(), 3u);
}

TEST(BandedGridEditing, EditorsReturnTypedValues)
{
    EditingFixture f;
    const int row = f.src.rowOfKey(103);

    // Money: shown with its edit format, read back with separators and brackets.
    f.cols.column(f.cCost).editFormat = ",0.00;(,0.00)";
    f.view.setFocusedColumn(f.cCost);
    ASSERT_TRUE(f.view.startEditing());
    EXPECT_EQ(f.editorAs<QLineEdit>()->text(), "400.00");
    f.editorAs<QLineEdit>()->setText("(1,234.50)");
    ASSERT_TRUE(f.view.commitEditing());
    EXPECT_EQ(f.commits.back().value, QVariant(-1234.5));
    ASSERT_TRUE(f.view.startEditing());
    f.editorAs<QLineEdit>()->clear();
    ASSERT_TRUE(f.view.commitEditing());
    EXPECT_FALSE(f.commits.back().value.isValid());

    // Date and time: "Clear" empties it; the time column keeps the date it belongs to.
    f.view.setFocusedColumn(f.cRecd);
    ASSERT_TRUE(f.view.startEditing());
    auto* dt = f.editorAs<GridDateTimeEditor>();
    ASSERT_NE(dt, nullptr);
    EXPECT_EQ(dt->value(), QDateTime(QDate(2014, 3, 17), QTime(9, 0)));
    for (QToolButton* b : dt->findChildren<QToolButton*>()) {
        if (b->text() == "Clear")
            b->click();
    }
    ASSERT_TRUE(f.view.commitEditing());
    EXPECT_FALSE(f.commits.back().value.isValid());
    f.view.setFocusedColumn(f.cRecdTime);
    ASSERT_TRUE(f.view.startEditing());
    f.editorAs<QTimeEdit>()->setTime(QTime(14, 30));
    ASSERT_TRUE(f.view.commitEditing());
    EXPECT_EQ(f.commits.back().value.toDateTime(), QDateTime(QDate(2014, 3, 17), QTime(14, 30)));

    // A check box toggles in place, by click or by space.
    f.view.setFocusedColumn(f.cFlag);
    f.key(Qt::Key_Space);
    EXPECT_EQ(f.commits.back().row, row);
    EXPECT_EQ(f.commits.back().value, QVariant(row % 2 == 0));
    EXPECT_FALSE(f.view.isEditing());
}

TEST(BandedGridEditing, DropDownsAndMaskedText)
{
    EditingFixture f;
    GridColumn& name = f.cols.column(f.cName);
    name.editor = GridEditorKind::DropDown;
    name.items = QStringList{"Order Pending", "Still Open", "Complete"};
    f.view.setFocusedColumn(f.cName);
    ASSERT_TRUE(f.view.startEditing());
    auto* combo = f.editorAs<QComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    combo->setCurrentIndex(2);
    ASSERT_TRUE(f.view.commitEditing());
    EXPECT_EQ(f.commits.back().value.toString(), "Complete");

    name.freeText = true;
    ASSERT_TRUE(f.view.startEditing());
    EXPECT_EQ(f.editorAs<QComboBox>()->currentText(), "Quote 3"); // not in the list, kept as typed
    f.view.cancelEditing();

    name.editor = GridEditorKind::Masked;
    name.mask = "[0-9]*[.]?[0-9]{0,1}";
    ASSERT_TRUE(f.view.startEditing());
    auto* masked = f.editorAs<QLineEdit>();
    int pos = 0;
    QString good = "12.5";
    QString bad = "12.55";
    EXPECT_EQ(masked->validator()->validate(good, pos), QValidator::Acceptable);
    EXPECT_EQ(masked->validator()->validate(bad, pos), QValidator::Invalid);
    f.view.cancelEditing();
}

TEST(BandedGridEditing, RightsAndTriggersDecideWhetherEditingStarts)
{
    EditingFixture f;
    f.view.setFocusedColumn(f.cName);
    f.view.hooks().canEdit = [&](int, int column) { return column != f.cName; };
    f.key(Qt::Key_F2);
    EXPECT_FALSE(f.view.isEditing());
    f.view.hooks().canEdit = nullptr;
    f.cols.column(f.cName).readOnly = true;
    EXPECT_FALSE(f.view.startEditing());
    f.cols.column(f.cName).readOnly = false;

    // A click on the focused cell edits only when clicks are a trigger.
    const QPoint cell = f.at(f.view.focusedEntry(), f.cName);
    f.click(cell);
    EXPECT_FALSE(f.view.isEditing());
    f.view.setEditTriggers(BandedGridView::EditOnClick);
    f.click(cell);
    EXPECT_TRUE(f.view.isEditing());
    f.view.cancelEditing();

    // Incremental search: typing finds the next quote whose text starts with what was typed.
    f.view.setIncrementalSearch(true);
    f.key(Qt::Key_Q, Qt::NoModifier, "q");
    f.key(Qt::Key_U, Qt::NoModifier, "u");
    EXPECT_EQ(f.view.focusedKey(), 103);
    for (const QString& c : QStringList{"o", "t", "e", " ", "1"})
        f.key(Qt::Key_A, Qt::NoModifier, c);
    EXPECT_EQ(f.view.focusedKey(), 101);
    EXPECT_EQ(f.view.focusedColumn(), f.cName);
    EXPECT_FALSE(f.view.isEditing());

    // The editor follows its cell when the grid scrolls, and hides when the cell leaves the view.
    f.view.resize(800, 260);
    f.view.setEditTriggers(BandedGridView::EditOnF2);
    f.view.locateKey(103);
    ASSERT_TRUE(f.view.startEditing());
    QWidget* editor = f.view.editor();
    f.view.setTopEntry(0);
    EXPECT_EQ(editor->geometry().topLeft(), f.view.cellRect(f.view.focusedEntry(), f.cName).topLeft());
    f.view.setTopEntry(12);
    EXPECT_FALSE(editor->isVisible());
}
