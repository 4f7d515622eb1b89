#pragma once

#include <QVariant>

class QWidget;

namespace jov {

struct GridColumn;

// Makes the in-place editor of a cell and moves values in and out of it. The grid owns the
// editor it gets; an owner replaces the factory to offer other editors.
//
// Values: texts as QString, money as double (null when empty), dates and times as QDateTime
// (null when cleared), drop-downs as their text.
class GridEditorFactory
{
public:
    virtual ~GridEditorFactory() = default;

    // nullptr: the column has no editor (check boxes are toggled in place without one).
    virtual QWidget* create(QWidget* parent, const GridColumn& column) const;
    virtual void setValue(QWidget* editor, const GridColumn& column, const QVariant& value) const;
    virtual QVariant value(QWidget* editor, const GridColumn& column) const;
    // Editing started by typing: the typed text replaces the value where the editor allows it.
    virtual void startWithText(QWidget* editor, const GridColumn& column, const QString& text) const;
};

} // namespace jov
