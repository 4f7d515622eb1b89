#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace jov {

// Writes a PDF of positioned texts and rules straight to a file, page by page, with the
// standard Helvetica faces (their widths are those of Arial and Liberation Sans) in the
// Windows Latin encoding. Nothing but the page being drawn is kept in memory.
//
// Positions are inches from the page's top-left corner. A text the encoding cannot hold is not
// drawn and marks the document as unencodable; the caller then writes it another way. The file
// appears complete when finish() succeeds and not at all otherwise.
class PdfPageWriter
{
public:
    enum class Rule { Solid, Dot, DashDot };

    // widthInches x heightInches: the page as seen (landscape: the wider side first).
    PdfPageWriter(const QString& path, double widthInches, double heightInches, const QString& title);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Creates the file (in a temporary name until finished); false when it cannot be.
    bool open();
    // Closes the page being drawn, if any, and starts the next one.
    void newPage();
    // A text with its baseline at y; hscale stretches it horizontally (1: as the face is).
    void text(double x, double baseline, QStringView text, bool bold, double pointSize, double hscale = 1);
    // Marks drawing that may come again unchanged on later pages (a page header): from its
    // second time on it is written once as a form and each page refers to that.
    void beginRepeat();
    void endRepeat();
    // Draws what the last beginRepeat()/endRepeat() pair enclosed again, on the current page;
    // false (and nothing drawn) when there is none.
    bool repeatLast();
    // A horizontal rule from x1 to x2 at y, penPoints wide.
    void line(double x1, double x2, double y, double penPoints, Rule rule);
    // Writes the last page and the file's tables and puts the file in place. False (and no
    // file) when a write failed, when nothing was opened or when a text was unencodable.
    bool finish();
    // Drops the file being written.
    void cancel();

    bool unencodable() const { return m_unencodable; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const QString& errorString() const { return m_error; }

    // The text holds only characters of the Windows Latin code page (no control characters).
    static bool encodable(QStringView text);
    // The code of a character in that code page, 0 when it has none.
    static unsigned char winAnsi(char16_t c);

private:
    void closePage();
    int beginObject();
    void write(const QByteArray& bytes);
    void writeStream(int object, const std::string& content, const QByteArray& entries = QByteArray());
    static QByteArray fontResources();
    void beginText();
    void endText();
    void forgetState(); // the next drawing sets font, stretch and pen again

    class Deflater;
    std::unique_ptr<Deflater> m_deflater; // one compressor for every stream
    QSaveFile m_file;
    QString m_path;
    QString m_title;
    double m_widthPt;
    double m_heightPt;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets{0}; // per object number; 0 is the free head
    std::vector<int> m_pages;         // page object numbers
    std::string m_content;            // the page being drawn
    std::string m_bytes;              // the text being drawn, encoded
    QByteArray m_packed;              // the stream being written, compressed
    bool m_pageOpen = false;
    bool m_opened = false;
    bool m_failed = false;
    bool m_unencodable = false;
    QString m_error;
    // Text and line state inside the current page's content.
    // Repeating drawing: its bytes -> its form's object number (0: seen once, not yet a form).
    std::unordered_map<std::string, int> m_forms;
    std::vector<int> m_pageForms; // the forms the current page uses
    size_t m_repeatStart = std::string::npos;
    std::optional<std::string> m_lastRepeat; // what the last repeating drawing wrote
    bool m_inText = false;
    long long m_lineX = 0; // where the last text started, hundredths of a point
    long long m_lineY = 0;
    int m_font = -1;
    double m_size = -1;
    double m_hscale = 1;
    double m_pen = -1;
    int m_dash = -1;
};

} // namespace jov
