/*
 * Builds a small banded grid on screen for UI tests and gives the tests ways to drive it. The
 * constructor fills an in-memory source with six quotes by default and describes the bands and
 * columns. It then passes both to the view by address, and shows the view with focus. The view is
 * declared last, so it is destroyed before the source and columns it was given. The helpers send
 * key and mouse events, render the viewport and read its pixel colours, and map keys to plan
 * entries, all in viewport coordinates.
 */
#pragma once

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridMemorySource.h"
#include "bandgrid/ui/BandedGridView.h"
#include "bandgrid/ui/GridColour.h"
#include "base/DayNumber.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace jov::test {

// A grid like the quote grid in small: "Dates" with two rows (dates over times), "Quote" with
// a second row for notes, "Dollars" with one row, grouped by week (newest first) and day.
struct GridViewFixture
{
    // Holds the rows the view shows; setKeyField below makes the ID field the key that rowOfKey,
    // focusedKey and selectedKeys work with.
    GridMemorySource src;
    GridColumns cols;
    BandedGridView view;
    // Field indexes as returned by addField, kept so tests can write values after construction.
    int fId, fWeek, fDay, fRecd, fName, fNotes, fCost, fFlag;
    // Column indexes as returned by addColumn, used with cellRect, hit results and cols.column.
    int cRecd, cRecdTime, cName, cNotes, cCost, cFlag, cWeek, cDay;

    // rows sets how many quotes are made; 0 gives an empty grid, and large counts serve the paging
    // and timing tests.
    explicit GridViewFixture(int rows = 6)
    {
        fId = src.addField("ID", GridFieldKind::Number);
        fWeek = src.addField("Week", GridFieldKind::Date);
        fDay = src.addField("Day", GridFieldKind::Date);
        fRecd = src.addField("Recd", GridFieldKind::Date);
        fName = src.addField("Name", GridFieldKind::Text);
        fNotes = src.addField("Notes", GridFieldKind::Text);
        fCost = src.addField("Cost", GridFieldKind::Number);
        fFlag = src.addField("Flag", GridFieldKind::Boolean);
        src.setKeyField(fId);
        // Day numbers are doubles, whole days plus a fraction for the time of day, so the day,
        // week and time fields below are plain arithmetic on this Monday.
        const double monday = days::fromDate(QDate(2014, 3, 10));
        for (int i = 0; i < rows; ++i) {
            const int r = src.appendRow();
            // Rows 0 to 2 fall on the first three days of the starting week and rows 3 to 5 on the
            // same days a week later; the pattern repeats, e.g. row 7 gives 7 % 3 = 1 and (7 / 3)
            // % 2 = 0, the Tuesday of the first week.
            const double day = monday + (i % 3) + 7 * ((i / 3) % 2); // two weeks of three days
            src.setNumber(r, fId, 100 + i);
            // Each row's week is the Sunday six days after its Monday, so grouping on it puts each
            // set of three days under one week.
            src.setNumber(r, fWeek, monday + 6 + 7 * ((i / 3) % 2));
            src.setNumber(r, fDay, day);
            // 0.375 of a day is nine hours, so every received time is 09:00 on its day.
            src.setNumber(r, fRecd, day + 0.375);
            src.setText(r, fName, QStringLiteral("Quote %1").arg(i));
            // Costs run 100, 200, 300 and so on, which keeps group sums easy to check, e.g. rows 3
            // to 5 sum to 1,500.
            src.setNumber(r, fCost, 100.0 * (i + 1));
            src.setNumber(r, fFlag, i % 2);
        }

        const int dates = cols.addBand({"Dates", 0});
        const int quote = cols.addBand({"Quote", 1});
        const int dollars = cols.addBand({"Dollars", 2});
        // Recd and QR Time share the Recd field on the Dates band's rows 0 and 1, giving two lines
        // per record with the time under the date.
        cRecd = add("colRecd", "Recd", "Recd", dates, 0, 80, GridEditorKind::DateTime);
        cRecdTime = add("colRecdTime", "QR Time", "Recd", dates, 1, 80, GridEditorKind::Time);
        cName = add("colName", "Name", "Name", quote, 0, 120, GridEditorKind::Text);
        // Notes sits on Quote's second row under Name; Cost and Flag fill Dollars' single row,
        // which then spans both record lines.
        cNotes = add("colNotes", "Notes", "Notes", quote, 1, 120, GridEditorKind::Memo);
        cCost = add("colCost", "Cost", "Cost", dollars, 0, 80, GridEditorKind::Currency);
        cFlag = add("colFlag", "Flag", "Flag", dollars, 0, 40, GridEditorKind::CheckBox);
        // Name counts and Cost sums in group and grid footers; the grid footer's Name cell shows
        // the caption text, as the footer painter test sees.
        cols.column(cName).footer = {GridSummaryKind::Count, "Displayed Totals"};
        cols.column(cName).groupFooter = {GridSummaryKind::Count};
        cols.column(cCost).footer = {GridSummaryKind::Sum};
        cols.column(cCost).groupFooter = {GridSummaryKind::Sum};
        // Week and Day have no band (-1) and no width, so they are never laid out; they only
        // group, by week newest first and then by day oldest first.
        cWeek = add("colWeek", "Week", "Week", -1, 0, 0, GridEditorKind::None);
        cDay = add("colDay", "Day", "Day", -1, 0, 0, GridEditorKind::None);
        cols.column(cWeek).groupIndex = 0;
        cols.column(cWeek).sortOrder = GridSortOrder::Descending;
        cols.column(cDay).groupIndex = 1;
        cols.column(cDay).sortOrder = GridSortOrder::Ascending;

        // 900 pixels is tall enough for all 23 entries of the six-row grid, which the first paint
        // test relies on when it checks the footer sits at the bottom.
        view.resize(800, 900);
        view.setColumns(&cols);
        view.setSource(&src);
        view.show();
        // An active, focused window lets key() reach the view through QApplication::focusWidget().
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }

    // Every column gets position 0 within its band row and a minimum width of 20, the floor the
    // resize test drags against; returns the index from addColumn.
    int add(const char* name, const char* caption, const char* field, int band, int row, int width,
            GridEditorKind editor)
    {
        GridColumn c;
        c.name = name;
        c.caption = caption;
        c.fieldName = field;
        c.place = {band, row, 0};
        c.width = width;
        c.minWidth = 20;
        c.editor = editor;
        return cols.addColumn(c);
    }

    QImage render()
    {
        // Only the viewport is rendered, so image pixels share coordinates with cellRect, entryTop
        // and hitTest.
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&image);
        return image;
    }

    // Converts the pixel to the int form used by gridRgb and the style colours, so tests compare
    // them directly.
    int colourAt(const QImage& image, QPoint p) const { return gridColourValue(image.pixelColor(p)); }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        // An open editor holds focus, so keys go to it when there is one and to the view
        // otherwise; only a press is sent, never a release.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
    }

    // Sends a press with the button held, then a release with no buttons held, both to the
    // viewport.
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF global = view.viewport()->mapToGlobal(QPointF(p));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, button, button, mods);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, button, Qt::NoButton, mods);
        QApplication::sendEvent(view.viewport(), &release);
    }

    // Presses, moves to the midpoint and then to the end with the left button held, and releases,
    // so the view sees motion between the two points rather than a jump.
    void drag(QPoint from, QPoint to)
    {
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(p), view.viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // The middle of a cell of a plan entry.
    QPoint at(int entry, int column) const { return view.cellRect(entry, column).center(); }

    // Goes from key to source row to plan entry, so the result changes with the current grouping
    // and expansion.
    int entryOfKey(qint64 key) const { return view.plan().entryOfRow(src.rowOfKey(key)); }
};

} // namespace jov::test
