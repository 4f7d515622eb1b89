#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace jov::xls {

enum class HorizontalAlignment { General = 0, Left = 1, Center = 2, Right = 3 };

// The workbook's cell styles (XF records), number formats (FORMAT records) and colour
// palette. Changing a cell's look derives a new style from its old one, reusing an equal one.
class CellStyles
{
public:
    // The twelve number formats a caller selects by index 0..11.
    static QString quoteFormat(int index);
    static constexpr int kQuoteFormatCount = 12;
    // The format code of a built-in format number, empty when the number is not built in.
    static QString builtinFormat(quint16 index);
    // The colour (0xAARRGGBB) of palette index 8..63 in the format's default palette.
    static quint32 defaultPaletteColor(int index);
    // A fill colour of "none" for setFill.
    static constexpr int kNoFill = 64;

    void readXf(const QByteArray& data);
    void readFormat(const QByteArray& data);
    void readPalette(const QByteArray& data);
    void readFont(const QByteArray& data);

    int xfCount() const { return int(m_xfs.size()); }
    const QByteArray& xf(int index) const { return m_xfs.at(index); }
    const QList<QPair<quint16, QString>>& formats() const { return m_formats; }
    // A valid index for a cell: the given one, or 15 (the default cell style) when out of range.
    quint16 validXf(quint16 xf) const;

    QString formatCode(quint16 xf) const;
    HorizontalAlignment alignment(quint16 xf) const;
    // The fill colour's palette index, kNoFill when the cell has no fill.
    int fillColor(quint16 xf) const;
    bool isBold(quint16 xf) const;
    quint32 paletteColor(int index) const;

    // A style like xf but with the change; throws XlsError when the workbook is full of styles.
    quint16 withFormat(quint16 xf, const QString& code);
    quint16 withAlignment(quint16 xf, HorizontalAlignment alignment);
    quint16 withFill(quint16 xf, int paletteIndex);
    // A style like xf whose font is bold; adds the bold font when the workbook lacks it.
    quint16 withBold(quint16 xf);

    // The FORMAT and XF record data to write, in order.
    QList<QByteArray> formatRecords() const;
    // The FONT record data to write, in order.
    const QList<QByteArray>& fontRecords() const { return m_fonts; }
    // Whether the workbook's FORMAT records changed since reading.
    bool formatsAdded() const { return m_formats.size() > m_formatsRead; }

    // Styles for a new workbook: 15 style records and the default cell style.
    static CellStyles fresh();

private:
    quint16 formatIndex(const QString& code);
    quint16 findOrAddFormat(const QString& code);
    // kind names the change and its argument: the same style changed the same way gives the
    // same result, looked up rather than built again.
    quint16 derive(quint16 xf, quint64 kind, const std::function<void(QByteArray&)>& change);
    quint16 deriveNew(quint16 xf, const std::function<void(QByteArray&)>& change);

    // The font record behind a style's font index (index 4 is never used), -1 when none.
    int fontRecord(quint16 xf) const;

    QList<QByteArray> m_xfs;
    QHash<QByteArray, quint16> m_xfIndex; // the first style of each kind, built when needed
    qsizetype m_xfIndexed = 0;
    QHash<quint64, quint16> m_derived; // (kind, style) -> the changed style
    QList<QByteArray> m_fonts;
    QList<QPair<quint16, QString>> m_formats;
    qsizetype m_formatsRead = 0;
    QHash<QString, quint16> m_formatIndex; // codes already looked up
    QList<quint32> m_palette;              // empty: the default palette
};

} // namespace jov::xls
