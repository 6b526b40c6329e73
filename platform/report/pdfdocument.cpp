#include "platform/report/pdfdocument.h"

#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace report {

namespace {

// Numbers in the page's commands: four decimals of a point are a fraction
// of a thousandth of a millimetre, far below any device's dot; scales take
// more, since they multiply a whole text's width.
void number(QByteArray &out, double v, int decimals = 4)
{
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    decimals = std::clamp(decimals, 0, 9);
    if (!std::isfinite(v) || std::abs(v) > 1e9)
        v = 0;
    const long long unit = (long long)powers[decimals];
    long long scaled = std::llround(v * powers[decimals]);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char buf[48];
    // At most 20 digits before the point, then 11 more characters.
    char *end = std::to_chars(buf, buf + 24, scaled / unit).ptr;
    long long frac = scaled % unit;
    if (frac) {
        *end++ = '.';
        int digits = decimals;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = digits - 1; i >= 0; --i) {
            end[i] = char('0' + frac % 10);
            frac /= 10;
        }
        end += digits;
    }
    *end++ = ' ';
    out.append(buf, end - buf);
}

void integer(QByteArray &out, long long v)
{
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end - buf);
}

QByteArray ref(int object)
{
    QByteArray out;
    integer(out, object);
    out += " 0 R";
    return out;
}

// A text string of the document's information: UTF-16, big-endian, marked.
QByteArray textString(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("<FEFF");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(u >> shift) & 0xf];
    }
    out += '>';
    return out;
}

QByteArray hex4(quint32 v)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4)
        out[i] = hex[v & 0xf];
    return out;
}

quint16 be16(const QByteArray &table, int offset)
{
    if (offset + 2 > table.size())
        return 0;
    return quint16((uchar(table[offset]) << 8) | uchar(table[offset + 1]));
}

qint16 sbe16(const QByteArray &table, int offset)
{
    return qint16(be16(table, offset));
}

void put32(QByteArray &out, quint32 v)
{
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void put16(QByteArray &out, quint16 v)
{
    out += char(v >> 8);
    out += char(v);
}

quint32 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    const int n = int(data.size());
    for (int i = 0; i < n; i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < n ? uchar(data[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The tables a TrueType face is embedded with: the outlines, their metrics
// and the names. The hinting programs stay out: text on paper and in a
// viewer is drawn unhinted, and a viewer that hinted it would draw other
// shapes than the ones the report was laid out with.
const char *const kTables[] = {"OS/2", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name"};

QByteArray tableOf(const QRawFont &raw, const char *tag)
{
    return raw.fontTable(tag);
}

bool embeddable(const QRawFont &raw)
{
    if (!raw.isValid())
        return false;
    for (const char *tag : {"glyf", "loca", "head", "hhea", "hmtx", "maxp"})
        if (tableOf(raw, tag).isEmpty())
            return false;
    // OS/2 fsType: restricted licence (2 alone) or bitmap embedding only.
    const quint16 fsType = be16(tableOf(raw, "OS/2"), 8);
    if ((fsType & 0x000f) == 0x0002 || (fsType & 0x0200))
        return false;
    return true;
}

// The face rebuilt as a TrueType file from its tables.
QByteArray fontFile(const QRawFont &raw)
{
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char *tag : kTables) {
        const QByteArray data = tableOf(raw, tag);
        if (!data.isEmpty())
            tables.emplace_back(QByteArray(tag), data);
    }
    std::sort(tables.begin(), tables.end());
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * count;
    int headAt = -1;
    for (auto &[tag, data] : tables) {
        if (tag == "head" && data.size() >= 12) {
            for (int i = 8; i < 12; ++i)
                data[i] = 0;   // checkSumAdjustment, set below
        }
        out += tag;
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, quint32(data.size()));
        if (tag == "head")
            headAt = int(offset);
        offset += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto &entry : tables) {
        out += entry.second;
        while (out.size() % 4)
            out += '\0';
    }
    if (headAt >= 0) {
        const quint32 adjust = 0xB1B0AFBAu - checksum(out);
        out[headAt + 8] = char(adjust >> 24);
        out[headAt + 9] = char(adjust >> 16);
        out[headAt + 10] = char(adjust >> 8);
        out[headAt + 11] = char(adjust);
    }
    return out;
}

QByteArray pdfName(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-')
            out += char(u);
    }
    return out.isEmpty() ? QByteArray("Font") : out;
}

} // namespace

// One embedded face: its glyphs by character and the characters the glyphs
// used stand for; its file is written once, whatever the sizes.
struct PdfDocument::Face {
    QRawFont raw;                         // at one pixel per font unit
    double unitsPerEm = 1000;
    int file = 0, descriptor = 0, toUnicode = 0;
    QByteArray name;
    std::array<quint32, 256> latin{};     // glyph per Latin-1 character, 0: not looked up
    std::array<bool, 256> latinKnown{};
    QHash<uint, quint32> others;
    std::vector<uint> unicode;            // per glyph: the character it stands for, 0: none

    quint32 glyph(uint c)
    {
        if (c < 256 && latinKnown[c])
            return latin[c];
        if (c >= 256) {
            auto it = others.constFind(c);
            if (it != others.constEnd())
                return *it;
        }
        quint32 g = 0;
        int n = 1;
        QChar chars[2];
        int length = 1;
        if (c > 0xffff) {
            chars[0] = QChar::highSurrogate(c);
            chars[1] = QChar::lowSurrogate(c);
            length = 2;
        } else {
            chars[0] = QChar(char16_t(c));
        }
        if (!raw.supportsCharacter(char32_t(c)) || !raw.glyphIndexesForChars(chars, length, &g, &n) || n != 1)
            g = 0;
        if (c < 256) {
            latin[c] = g;
            latinKnown[c] = true;
        } else {
            others.insert(c, g);
        }
        return g;
    }
};

// A face at one size in dots: a font of the document of its own, since the
// widths of its glyphs are those the face has at that size, in 64ths of a
// dot (as a painter at that resolution places them).
struct PdfDocument::Sized {
    Face *face = nullptr;
    int pixels = 0;
    QRawFont raw;                         // at `pixels`
    int object = 0;                       // the Type0 font
    QByteArray resource;                  // "/F12"
    std::vector<double> widths;           // per glyph: width in thousandths of the size, <0: unused

    void use(quint32 g, uint c)
    {
        if (g >= widths.size())
            widths.resize(std::max<size_t>(g + 1, 1024), -1.0);
        if (widths[g] < 0) {
            QPointF advance;
            raw.advancesForGlyphIndexes(&g, &advance, 1, QRawFont::UseDesignMetrics);
            widths[g] = advance.x() * 1000.0 / pixels;
        }
        if (g >= face->unicode.size())
            face->unicode.resize(std::max<size_t>(g + 1, 1024), 0);
        if (c && !face->unicode[g])
            face->unicode[g] = c;
    }
};

// A font as the report asks for it: its face and size in dots.
struct PdfDocument::Use {
    QFont font;
    Face *face = nullptr;
    Sized *sized = nullptr;
};

bool PdfDocument::canWrite(const QFont &font)
{
    return embeddable(QRawFont::fromFont(font));
}

PdfDocument::PdfDocument(QIODevice *out, const QRectF &page, int resolution, const QString &title,
                         const QString &creator)
    : m_out(out), m_page(page), m_resolution(std::max(1, resolution)), m_title(title), m_creator(creator)
{
    m_offsets.append(0);   // object 0 is the free list's head
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    m_catalog = newObject();
    m_pages = newObject();
    m_resources = newObject();

    m_info = newObject();
    beginObject(m_info);
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    QByteArray info = "<<\n/Title " + textString(m_title) + "\n/Creator " + textString(m_creator)
                      + "\n/Producer " + textString(QStringLiteral("Qt " QT_VERSION_STR)) + "\n/CreationDate (D:"
                      + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (offset == 0)
        info += 'Z';
    else
        info += (offset < 0 ? "-" : "+")
                + QString::asprintf("%02d'%02d'", std::abs(offset) / 3600, (std::abs(offset) / 60) % 60).toLatin1();
    info += ")\n>>\nendobj\n";
    write(info);

    m_state = newObject();
    beginObject(m_state);
    write("<<\n/Type /ExtGState\n/SA true\n/SM 0.02\n/ca 1.0\n/CA 1.0\n/AIS false\n/SMask /None>>\nendobj\n");
}

PdfDocument::~PdfDocument()
{
    // A document given up halfway still waits for the pages being packed.
    for (Pending &pending : m_pending)
        pending.packed.wait();
}

int PdfDocument::newObject()
{
    m_offsets.append(0);
    return int(m_offsets.size() - 1);
}

void PdfDocument::beginObject(int number)
{
    m_offsets[number] = m_pos;
    QByteArray head;
    integer(head, number);
    head += " 0 obj\n";
    write(head);
}

void PdfDocument::write(const QByteArray &bytes)
{
    if (m_failed)
        return;
    if (m_out->write(bytes) != bytes.size())
        m_failed = true;
    m_pos += bytes.size();
}

namespace {

// zlib's own stream, without the length that qCompress puts before it; the
// fastest level: page text packs almost as well at it, in a third of the
// time.
QByteArray packed(const QByteArray &data)
{
    return qCompress(data, 1).mid(4);
}

// The threads pages are packed on: a pool of the reports' own, so that
// long work queued on the program's common pool never holds a PDF up.
QThreadPool &packers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

} // namespace

void PdfDocument::writeStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    const QByteArray bytes = packed(data);
    beginObject(number);
    QByteArray head = "<<\n" + dictionary + "/Filter /FlateDecode\n/Length ";
    integer(head, bytes.size());
    head += "\n>>\nstream\n";
    write(head);
    write(bytes);
    write("\nendstream\nendobj\n");
}

PdfDocument::Face *PdfDocument::faceFor(const QRawFont &raw)
{
    for (const auto &face : m_faces)
        if (face->raw.familyName() == raw.familyName() && face->raw.styleName() == raw.styleName()
            && face->raw.weight() == raw.weight() && face->raw.style() == raw.style())
            return face.get();
    if (!embeddable(raw))
        return nullptr;
    auto face = std::make_unique<Face>();
    face->raw = raw;
    face->unitsPerEm = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 1000;
    face->raw.setPixelSize(face->unitsPerEm);
    face->name = pdfName(raw.familyName() + raw.styleName());
    m_faces.push_back(std::move(face));
    return m_faces.back().get();
}

PdfDocument::Sized *PdfDocument::sizedFor(Face *face, int pixels)
{
    for (const auto &sized : m_sized)
        if (sized->face == face && sized->pixels == pixels)
            return sized.get();
    auto sized = std::make_unique<Sized>();
    sized->face = face;
    sized->pixels = std::max(1, pixels);
    sized->raw = face->raw;
    sized->raw.setPixelSize(sized->pixels);
    sized->object = newObject();
    sized->resource = "/F";
    integer(sized->resource, sized->object);
    m_sized.push_back(std::move(sized));
    return m_sized.back().get();
}

PdfDocument::Use *PdfDocument::useFor(const QFont &font)
{
    // Runs of the same font follow one another: the last one is asked first
    // (a copy of it shares its data, which is cheaper to see than equality).
    if (m_lastUse && (font.isCopyOf(m_lastUse->font) || m_lastUse->font == font))
        return m_lastUse;
    for (const auto &use : m_uses)
        if (use->font == font)
            return m_lastUse = use.get();
    auto use = std::make_unique<Use>();
    use->font = font;
    use->face = faceFor(QRawFont::fromFont(font));
    // A font's size in whole dots, as the painter's font engine takes it.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    if (use->face)
        use->sized = sizedFor(use->face, int(std::lround(points * m_resolution / 72.0)));
    m_uses.push_back(std::move(use));
    return m_lastUse = m_uses.back().get();
}

// Points to dots and back, on the grid of 64ths of a dot a painter places
// text on.
double PdfDocument::dots(double points) const
{
    const double per = m_resolution / 72.0;
    return std::round(points * per * 64.0) / 64.0 / per;
}

void PdfDocument::beginPage()
{
    m_content.clear();
    m_content.reserve(64 * 1024);
    m_content += "/GSa gs 0 0 0 rg 0 0 0 RG\n";
    m_inText = false;
    m_currentFont = nullptr;
}

void PdfDocument::glyphs(Sized *font, double scale, double x, double y, const quint32 *gids, int count)
{
    QByteArray &out = m_content;
    if (!m_inText) {
        out += "BT\n";
        m_inText = true;
    }
    if (font != m_currentFont) {
        out += font->resource;
        out += ' ';
        number(out, font->pixels * 72.0 / m_resolution, 6);
        out += "Tf\n";
        m_currentFont = font;
    }
    // The cells of a column share their scale on a page.
    if (scale != m_lastScale) {
        m_scaleText.clear();
        number(m_scaleText, scale, 7);
        m_scaleText += "0 0 ";
        number(m_scaleText, scale, 7);
        m_lastScale = scale;
    }
    out += m_scaleText;
    number(out, x);
    number(out, m_page.height() - y);
    out += "Tm (";
    for (int i = 0; i < count; ++i) {
        const quint32 g = gids[i];
        for (const char byte : {char(g >> 8), char(g & 0xff)}) {
            if (byte == '(' || byte == ')' || byte == '\\') {
                out += '\\';
                out += byte;
            } else if (byte == '\r') {
                out += "\\r";
            } else {
                out += byte;
            }
        }
    }
    out += ") Tj\n";
}

bool PdfDocument::text(const QFont &font, double x, double y, double scale, const QString &text)
{
    Use *use = useFor(font);
    if (!use->face)
        return false;
    Face *face = use->face;
    m_gids.resize(text.size());
    int n = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Controls, surrogates and characters the face lacks are laid out
        // by the text engine (which may take another face for them).
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || c.isSurrogate())
            return slowText(font, x, y, scale, text);
        const quint32 g = face->glyph(u);
        if (!g)
            return slowText(font, x, y, scale, text);
        m_gids[n++] = g;
    }
    for (int i = 0; i < n; ++i)
        use->sized->use(m_gids[i], text.at(i).unicode());
    if (n == 0)
        return true;
    // Unscaled text starts on the painter's grid; scaled text is drawn in a
    // frame of its own whose origin is not rounded.
    if (scale == 1.0)
        glyphs(use->sized, scale, dots(x), dots(y), m_gids.constData(), n);
    else
        glyphs(use->sized, scale, x, y, m_gids.constData(), n);
    return true;
}

bool PdfDocument::slowText(const QFont &font, double x, double y, double scale, const QString &text)
{
    Use *use = useFor(font);
    struct Glyph {
        Sized *font;
        quint32 index;
        uint c;
    };
    // Each character in the report's face where it has it, else in the face
    // the text engine falls back to for it; controls take no room.
    std::vector<Glyph> run;
    for (int i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        int length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        const QString piece = text.mid(i, length);
        i += length - 1;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            continue;
        Face *face = use->face;
        quint32 g = face->glyph(c);
        if (!g) {
            QTextLayout layout(piece, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            if (runs.isEmpty() || runs.first().glyphIndexes().isEmpty())
                continue;
            face = faceFor(runs.first().rawFont());
            if (!face)
                return false;
            g = runs.first().glyphIndexes().first();
        }
        run.push_back({sizedFor(face, use->sized->pixels), g, c});
    }
    // Runs of one face after the other, each where the glyphs before it end.
    const double pointsPerDot = 72.0 / m_resolution;
    if (scale == 1.0) {
        x = dots(x);
        y = dots(y);
    }
    double pen = 0;   // points, unscaled
    std::vector<quint32> indexes;
    for (size_t k = 0; k < run.size();) {
        size_t end = k;
        indexes.clear();
        double width = 0;
        while (end < run.size() && run[end].font == run[k].font) {
            run[end].font->use(run[end].index, run[end].c);
            indexes.push_back(run[end].index);
            width += run[end].font->widths[run[end].index] / 1000.0 * run[end].font->pixels * pointsPerDot;
            ++end;
        }
        glyphs(run[k].font, scale, x + pen * scale, y, indexes.data(), int(indexes.size()));
        pen += width;
        k = end;
    }
    return true;
}

void PdfDocument::line(double x1, double y1, double x2, double y2, double width)
{
    QByteArray &out = m_content;
    if (m_inText) {
        out += "ET\n";
        m_inText = false;
    }
    number(out, width);
    out += "w 2 J 2 j [] 0 d\n";
    number(out, x1);
    number(out, m_page.height() - y1);
    out += "m\n";
    number(out, x2);
    number(out, m_page.height() - y2);
    out += "l\nS\n";
}

void PdfDocument::endPage()
{
    if (m_inText)
        m_content += "ET\n";
    m_inText = false;
    // The page's text is packed on another thread while the next pages are
    // laid out; pages are written in their order as their packing ends.
    Pending pending;
    pending.contents = newObject();
    pending.page = newObject();
    auto promise = std::make_shared<std::promise<QByteArray>>();
    pending.packed = promise->get_future();
    packers().start([promise, data = std::move(m_content)] { promise->set_value(packed(data)); });
    m_content = QByteArray();
    m_pageObjects.append(pending.page);
    m_pending.push_back(std::move(pending));
    while (int(m_pending.size()) > packers().maxThreadCount() + 1)
        writePage();
}

void PdfDocument::writePage()
{
    Pending pending = std::move(m_pending.front());
    m_pending.pop_front();
    const QByteArray bytes = pending.packed.get();
    beginObject(pending.contents);
    QByteArray head = "<<\n/Filter /FlateDecode\n/Length ";
    integer(head, bytes.size());
    head += "\n>>\nstream\n";
    write(head);
    write(bytes);
    write("\nendstream\nendobj\n");
    beginObject(pending.page);
    QByteArray dict = "<<\n/Type /Page\n/Parent " + ref(m_pages) + "\n/Contents " + ref(pending.contents)
                      + "\n/Resources " + ref(m_resources) + "\n/MediaBox [0 0 ";
    number(dict, m_page.width());
    number(dict, m_page.height());
    dict += "]\n>>\nendobj\n";
    write(dict);
}

void PdfDocument::writeSized(Sized &font)
{
    Face &face = *font.face;
    const int cid = newObject();
    beginObject(font.object);
    write("<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + face.name + "\n/Encoding /Identity-H\n/DescendantFonts ["
          + ref(cid) + "]\n/ToUnicode " + ref(face.toUnicode) + "\n>>\nendobj\n");
    QByteArray widths = "[";
    for (size_t g = 0; g < font.widths.size(); ++g) {
        if (font.widths[g] < 0)
            continue;
        integer(widths, qint64(g));
        widths += " [";
        number(widths, font.widths[g], 6);
        widths += "]\n";
    }
    widths += "]";
    beginObject(cid);
    write("<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + face.name
          + "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n/FontDescriptor "
          + ref(face.descriptor) + "\n/CIDToGIDMap /Identity\n/DW 0\n/W " + widths + "\n>>\nendobj\n");
}

void PdfDocument::writeFace(Face &face)
{
    const QRawFont &raw = face.raw;
    const double em = face.unitsPerEm;
    const QByteArray head = raw.fontTable("head");
    auto units = [&](double v) { return v * 1000.0 / em; };
    QByteArray d = "<<\n/Type /FontDescriptor\n/FontName /" + face.name + "\n/Flags 4\n/FontBBox [";
    for (int offset : {36, 38, 40, 42})
        number(d, units(sbe16(head, offset)));
    d += "]\n/ItalicAngle ";
    number(d, raw.style() == QFont::StyleNormal ? 0 : -12);
    d += "\n/Ascent ";
    number(d, units(raw.ascent()));
    d += "\n/Descent ";
    number(d, -units(raw.descent()));
    d += "\n/CapHeight ";
    number(d, units(raw.capHeight()));
    d += "\n/StemV 80\n/FontFile2 " + ref(face.file) + "\n>>\nendobj\n";
    beginObject(face.descriptor);
    write(d);

    const QByteArray data = fontFile(raw);
    QByteArray length1 = "/Length1 ";
    integer(length1, data.size());
    length1 += '\n';
    writeStream(face.file, length1, data);

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, uint>> pairs;
    for (size_t g = 0; g < face.unicode.size(); ++g)
        if (face.unicode[g])
            pairs.emplace_back(quint32(g), face.unicode[g]);
    for (size_t i = 0; i < pairs.size(); i += 100) {
        const size_t n = std::min<size_t>(100, pairs.size() - i);
        integer(cmap, qint64(n));
        cmap += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<' + hex4(pairs[k].first) + "> <";
            const uint c = pairs[k].second;
            if (c > 0xffff)
                cmap += hex4(QChar::highSurrogate(c)) + hex4(QChar::lowSurrogate(c));
            else
                cmap += hex4(c);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(face.toUnicode, QByteArray(), cmap);
}

bool PdfDocument::finish()
{
    while (!m_pending.empty())
        writePage();
    for (auto &face : m_faces) {
        face->file = newObject();
        face->descriptor = newObject();
        face->toUnicode = newObject();
    }
    for (auto &sized : m_sized)
        writeSized(*sized);
    for (auto &face : m_faces)
        writeFace(*face);

    beginObject(m_resources);
    QByteArray resources = "<<\n/ProcSet [/PDF /Text]\n/ExtGState << /GSa " + ref(m_state) + " >>\n/Font <<";
    for (const auto &sized : m_sized)
        resources += ' ' + sized->resource + ' ' + ref(sized->object);
    resources += " >>\n>>\nendobj\n";
    write(resources);

    beginObject(m_pages);
    QByteArray pages = "<<\n/Type /Pages\n/Kids [";
    for (int i = 0; i < m_pageObjects.size(); ++i) {
        pages += (i % 8 == 0) ? "\n" : " ";
        pages += ref(m_pageObjects.at(i));
    }
    pages += "\n]\n/Count ";
    integer(pages, m_pageObjects.size());
    pages += "\n>>\nendobj\n";
    write(pages);

    beginObject(m_catalog);
    write("<<\n/Type /Catalog\n/Pages " + ref(m_pages) + "\n>>\nendobj\n");

    const qint64 xref = m_pos;
    QByteArray table = "xref\n0 ";
    integer(table, m_offsets.size());
    table += "\n0000000000 65535 f \n";
    for (int i = 1; i < m_offsets.size(); ++i)
        table += QByteArray::number(m_offsets.at(i)).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<<\n/Size ";
    integer(table, m_offsets.size());
    table += "\n/Info " + ref(m_info) + "\n/Root " + ref(m_catalog) + "\n>>\nstartxref\n";
    integer(table, xref);
    table += "\n%%EOF\n";
    write(table);
    return !m_failed;
}

} // namespace report
