#pragma once

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>
#include <deque>
#include <future>
#include <memory>

class QIODevice;
class QRawFont;

namespace report {

// A PDF file written straight from the two things a report page holds:
// runs of text and horizontal rules. Each font face is embedded whole, once
// (its TrueType outlines), and text is written one run at a time, so a page
// of a thousand cells costs a thousand short commands rather than the
// per-glyph commands and state changes of a general painter.
//
// Places and sizes are in points from the page's top left corner.
class PdfDocument {
public:
    // `page`: the paper in points (its width and height as the page's
    // media box). `resolution`: the dots per inch text is laid out at (font
    // sizes in whole dots, glyph advances and places in 64ths of a dot), as
    // a painter on a device of that resolution lays it out.
    PdfDocument(QIODevice *out, const QRectF &page, int resolution, const QString &title, const QString &creator);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Whether text in `font` can be written here: its face has TrueType
    // outlines that may be embedded.
    static bool canWrite(const QFont &font);

    void beginPage();
    // A run of text with its baseline's left end at (x, y), at `scale` times
    // the font's point size. False when some character needs a face that
    // cannot be embedded (nothing is written then).
    bool text(const QFont &font, double x, double y, double scale, const QString &text);
    // A line from (x1, y1) to (x2, y2), `width` points wide, square ends.
    void line(double x1, double y1, double x2, double y2, double width);
    void endPage();

    // Writes the fonts, the page tree and the cross-reference table. False
    // when a write failed (here or on any page before).
    bool finish();

private:
    struct Face;
    struct Sized;
    struct Use;
    Face *faceFor(const QRawFont &raw);
    Sized *sizedFor(Face *face, int pixels);
    Use *useFor(const QFont &font);
    bool slowText(const QFont &font, double x, double y, double scale, const QString &text);
    void glyphs(Sized *font, double scale, double x, double y, const quint32 *gids, int count);
    int newObject();
    void beginObject(int number);
    void write(const QByteArray &bytes);
    void writeStream(int number, const QByteArray &dictionary, const QByteArray &data);
    void writePage();
    void writeFace(Face &face);
    void writeSized(Sized &font);
    double dots(double points) const;

    QIODevice *m_out;
    QRectF m_page;
    int m_resolution;
    QString m_title;
    QString m_creator;
    qint64 m_pos = 0;
    bool m_failed = false;
    QVector<qint64> m_offsets;      // per object number; 0: not written
    QVector<int> m_pageObjects;
    // Pages whose text is being packed on other threads, in page order.
    struct Pending {
        int contents = 0;
        int page = 0;
        std::future<QByteArray> packed;
    };
    std::deque<Pending> m_pending;
    QByteArray m_content;           // the page being written
    bool m_inText = false;
    Sized *m_currentFont = nullptr;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<std::unique_ptr<Sized>> m_sized;
    std::vector<std::unique_ptr<Use>> m_uses;
    Use *m_lastUse = nullptr;
    double m_lastScale = -1;
    QByteArray m_scaleText;         // "s 0 0 s " of m_lastScale
    QVector<quint32> m_gids;
    int m_catalog = 0, m_pages = 0, m_info = 0, m_state = 0, m_resources = 0;
};

} // namespace report
