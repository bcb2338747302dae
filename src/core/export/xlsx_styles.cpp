/*
 * Reads the styles part of an xlsx package into a list of CellFormat, one for each xf under
 * cellXfs, in document order. StylesParser pulls tokens from a ZipXmlStream and collects number
 * format codes, fonts, fills and borders as they appear. It then resolves each xf's numFmtId,
 * fontId, fillId and borderId against what has been collected so far, and an id with nothing
 * behind it keeps the default style. Each kind is capped at kMaxStyles, and ReadCellFormats turns
 * a passed cap or a stream error into false with a message.
 */
#include "export/xlsx_styles.h"

#include <xlsxwriter/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "export/zip_xml.h"

namespace corpgather::export_detail {
namespace {

// Colours 0 to 63 of the legacy palette that "indexed" colours refer to.
constexpr std::array<std::uint32_t, 64> kIndexedColors = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Names in libxlsxwriter's order of LXW_PATTERN_*, LXW_BORDER_*, LXW_UNDERLINE_*.
constexpr std::array<std::u16string_view, 19> kPatterns = {
    u"none",           u"solid",           u"mediumGray",    u"darkGray",  u"lightGray",
    u"darkHorizontal", u"darkVertical",    u"darkDown",      u"darkUp",    u"darkGrid",
    u"darkTrellis",    u"lightHorizontal", u"lightVertical", u"lightDown", u"lightUp",
    u"lightGrid",      u"lightTrellis",    u"gray125",       u"gray0625",
};
constexpr std::array<std::u16string_view, 14> kBorders = {
    u"none",
    u"thin",
    u"medium",
    u"dashed",
    u"dotted",
    u"thick",
    u"double",
    u"hair",
    u"mediumDashed",
    u"dashDot",
    u"mediumDashDot",
    u"dashDotDot",
    u"mediumDashDotDot",
    u"slantDashDot",
};
constexpr std::array<std::u16string_view, 5> kUnderlines = {
    u"none", u"single", u"double", u"singleAccounting", u"doubleAccounting"};

// Linear search whose result is the entry's position, which is the libxlsxwriter constant the
// tables are ordered after. An absent attribute is an empty view and matches no entry, so it
// returns `fallback` just as an unknown name does; patternType="gray125" gives 17.
template <std::size_t N>
int indexOf(const std::array<std::u16string_view, N>& names, QStringView name, int fallback) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return static_cast<int>(i);
    }
    return fallback;
}

struct Alignment {
    std::u16string_view name;
    int value;
};

constexpr std::array<Alignment, 7> kHorizontal = {{
    {u"left", LXW_ALIGN_LEFT},
    {u"center", LXW_ALIGN_CENTER},
    {u"right", LXW_ALIGN_RIGHT},
    {u"fill", LXW_ALIGN_FILL},
    {u"justify", LXW_ALIGN_JUSTIFY},
    {u"centerContinuous", LXW_ALIGN_CENTER_ACROSS},
    {u"distributed", LXW_ALIGN_DISTRIBUTED},
}};
constexpr std::array<Alignment, 5> kVertical = {{
    {u"top", LXW_ALIGN_VERTICAL_TOP},
    {u"center", LXW_ALIGN_VERTICAL_CENTER},
    {u"bottom", LXW_ALIGN_VERTICAL_BOTTOM},
    {u"justify", LXW_ALIGN_VERTICAL_JUSTIFY},
    {u"distributed", LXW_ALIGN_VERTICAL_DISTRIBUTED},
}};

// An unknown or absent name returns LXW_ALIGN_NONE for that axis.
template <std::size_t N>
int alignmentOf(const std::array<Alignment, N>& table, QStringView name) {
    for (const Alignment& entry : table) {
        if (name == entry.name)
            return entry.value;
    }
    return LXW_ALIGN_NONE;
}

QStringView attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1StringView(name));
}

// A missing or non-numeric attribute reads as 0, so an xf without fontId refers to the first font
// collected.
int intAttribute(const QXmlStreamReader& xml, const char* name) {
    return attribute(xml, name).toInt();
}

// <b/>, <b val="1"/>, <b val="true"/> are on; <b val="0"/> is off.
bool flag(const QXmlStreamReader& xml) {
    const QStringView value = attribute(xml, "val");
    return value.isEmpty() || value == u"1" || value == u"true";
}

// Unlike flag, an absent attribute means off here, since wrapText and shrinkToFit are attributes
// rather than elements.
bool flagAttribute(const QXmlStreamReader& xml, const char* name) {
    const QStringView value = attribute(xml, name);
    return value == u"1" || value == u"true";
}

// rgb is tried first: FF1F497D parses to 0xFF1F497D, and the mask drops the top byte to leave
// 0x1F497D. An rgb that fails to parse falls through to indexed, looked up in kIndexedColors.
// Anything else, including an index of 64 or more, gives no colour.
std::optional<std::uint32_t> color(const QXmlStreamReader& xml) {
    const QStringView rgb = attribute(xml, "rgb");
    if (!rgb.isEmpty()) {
        bool ok = false;
        const std::uint32_t value = rgb.toUInt(&ok, 16) & 0xFFFFFF;
        if (ok)
            return value;
    }
    if (xml.attributes().hasAttribute(QLatin1StringView("indexed"))) {
        const int index = intAttribute(xml, "indexed");
        if (index >= 0 && index < static_cast<int>(kIndexedColors.size()))
            return kIndexedColors[index];
    }
    return std::nullopt;
}

// Excel keeps at most 64,000 cell formats and writes names and format codes of at most 255
// characters; a styles part far past that is no workbook's, and would only fill memory.
constexpr std::size_t kMaxStyles = 65536;
constexpr qsizetype kMaxNameLength = 255;

// Cuts to kMaxNameLength UTF-16 units before converting to UTF-8, so a huge formatCode or font
// name costs no more than that.
std::string shortText(QStringView text) {
    return text.left(kMaxNameLength).toString().toStdString();
}

class StylesParser final {
public:
    // xml_ refers to the stream's own reader, so the stream must outlive the parser; reading
    // advances only through stream_.
    explicit StylesParser(ZipXmlStream& stream) : stream_(stream), xml_(stream.xml()) {}

    // False when the part holds more styles of a kind than kMaxStyles.
    bool run(std::vector<CellFormat>& formats) {
        // Elements not handled here, such as the fonts container, are passed over, and their
        // children are met one by one on later turns. font, fill, border and cellXfs each consume
        // their whole subtree through forChildren. The loop also ends silently on a stream error,
        // which the caller reads from the stream.
        while (stream_.next() != QXmlStreamReader::Invalid) {
            if (!xml_.isStartElement())
                continue;
            const QStringView name = xml_.name();
            if (name == u"numFmt") {
                numberFormats_.insert_or_assign(intAttribute(xml_, "numFmtId"),
                                                shortText(attribute(xml_, "formatCode")));
                // insert_or_assign keeps one entry per id, so only many distinct ids can pass the
                // cap.
                if (numberFormats_.size() > kMaxStyles)
                    return false;
            } else if (name == u"font") {
                fonts_.push_back(readFont());
            } else if (name == u"fill") {
                fills_.push_back(readFill());
            } else if (name == u"border") {
                borders_.push_back(readBorder());
            } else if (name == u"cellXfs") {
                readFormats(formats);
            } else if (name == u"cellStyleXfs" || name == u"dxfs") {
                // dxfs holds font, fill and border elements of its own, which would otherwise be
                // appended to fonts_, fills_ and borders_ and counted against the cap.
                stream_.skipElement();
            }
            // Checked after every element, so a part with endless fonts, fills, borders or xfs
            // fails as soon as one list passes kMaxStyles.
            if (std::max({fonts_.size(), fills_.size(), borders_.size(), formats.size()}) >
                kMaxStyles)
                return false;
        }
        return true;
    }

private:
    struct Border {
        BorderSide left, right, top, bottom;
    };

    FontStyle readFont() {
        FontStyle font;
        forChildren([&](QStringView name) {
            if (name == u"b")
                font.bold = flag(xml_);
            if (name == u"i")
                font.italic = flag(xml_);
            if (name == u"strike")
                font.strike = flag(xml_);
            // A bare <u/> means single underline, val="double" gives index 2 of kUnderlines, and
            // an unknown value gives none.
            if (name == u"u") {
                const QStringView value = attribute(xml_, "val");
                font.underline = value.isEmpty() ? LXW_UNDERLINE_SINGLE
                                                 : indexOf(kUnderlines, value, LXW_UNDERLINE_NONE);
            }
            if (name == u"vertAlign") {
                const QStringView value = attribute(xml_, "val");
                // Any other value, such as baseline, leaves 0, which means no script.
                font.script = value == u"superscript" ? LXW_FONT_SUPERSCRIPT
                              : value == u"subscript" ? LXW_FONT_SUBSCRIPT
                                                      : 0;
            }
            if (name == u"sz")
                font.size = attribute(xml_, "val").toDouble();
            if (name == u"name")
                font.name = shortText(attribute(xml_, "val"));
            if (name == u"color")
                font.color = color(xml_);
        });
        return font;
    }

    FillStyle readFill() {
        FillStyle fill;
        forChildren([&](QStringView name) {
            if (name == u"patternFill")
                fill.pattern = indexOf(kPatterns, attribute(xml_, "patternType"), LXW_PATTERN_NONE);
            if (name == u"fgColor")
                fill.foreground = color(xml_);
            if (name == u"bgColor")
                fill.background = color(xml_);
        });
        return fill;
    }

    // `side` remembers the last side element, so the color nested inside it lands on that side.
    // start and end are read as left and right. A diagonal element sets `side` to null, so its
    // colour is dropped instead of overwriting the side before it.
    Border readBorder() {
        Border border;
        BorderSide* side = nullptr;
        forChildren([&](QStringView name) {
            BorderSide* const found = name == u"left" || name == u"start"  ? &border.left
                                      : name == u"right" || name == u"end" ? &border.right
                                      : name == u"top"                     ? &border.top
                                      : name == u"bottom"                  ? &border.bottom
                                                                           : nullptr;
            if (found || name == u"diagonal") {
                side = found;
                if (side)
                    side->style = indexOf(kBorders, attribute(xml_, "style"), LXW_BORDER_NONE);
            } else if (name == u"color" && side) {
                side->color = color(xml_);
            }
        });
        return border;
    }

    // Each xf appends one CellFormat, and an alignment element nested in it amends the last one
    // appended; an alignment before any xf is ignored. Once the list passes kMaxStyles, the
    // remaining children are still read through but not stored, and run then returns false.
    void readFormats(std::vector<CellFormat>& formats) {
        forChildren([&](QStringView name) {
            if (formats.size() > kMaxStyles)
                return;
            if (name == u"xf") {
                formats.push_back(
                    formatOf(intAttribute(xml_, "numFmtId"), intAttribute(xml_, "fontId"),
                             intAttribute(xml_, "fillId"), intAttribute(xml_, "borderId")));
            } else if (name == u"alignment" && !formats.empty()) {
                CellFormat& format = formats.back();
                format.horizontal = alignmentOf(kHorizontal, attribute(xml_, "horizontal"));
                format.vertical = alignmentOf(kVertical, attribute(xml_, "vertical"));
                format.wrap = flagAttribute(xml_, "wrapText");
                format.shrink = flagAttribute(xml_, "shrinkToFit");
                format.indent = intAttribute(xml_, "indent");
                format.rotation = intAttribute(xml_, "textRotation");
            }
        });
    }

    // An id that is negative, out of range or not yet collected leaves that part of the format at
    // its default. numberFormat is set only for ids declared by a numFmt element, so a built-in id
    // such as 14 keeps only numberFormatId.
    CellFormat formatOf(int numberFormat, int font, int fill, int border) const {
        CellFormat format;
        format.numberFormatId = numberFormat;
        if (const auto code = numberFormats_.find(numberFormat); code != numberFormats_.end())
            format.numberFormat = code->second;
        if (font >= 0 && font < static_cast<int>(fonts_.size()))
            format.font = fonts_[font];
        if (fill >= 0 && fill < static_cast<int>(fills_.size()))
            format.fill = fills_[fill];
        if (border >= 0 && border < static_cast<int>(borders_.size())) {
            const Border& b = borders_[border];
            format.left = b.left;
            format.right = b.right;
            format.top = b.top;
            format.bottom = b.bottom;
        }
        return format;
    }

    // Calls `visit` with the name of every element below the current one, in document order.
    template <typename Visit>
    void forChildren(Visit visit) {
        // depth starts at 1 because the parent's start tag was the last token read. The walk ends
        // on the matching end tag, leaving the stream just past it. visit sees descendants at
        // every level, not only direct children, and the walk stops early on the stream's first
        // error.
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType token = stream_.next();
            if (token == QXmlStreamReader::Invalid)
                return;
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                visit(xml_.name());
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
    }

    ZipXmlStream& stream_;
    const QXmlStreamReader& xml_;
    std::unordered_map<int, std::string> numberFormats_;  // the last code of each id
    std::vector<FontStyle> fonts_;
    std::vector<FillStyle> fills_;
    std::vector<Border> borders_;
};

}  // namespace

// The cap is checked before the stream's error, so a part that both overflows and breaks reports
// the cap; `formats` may already hold entries when this returns false.
bool ReadCellFormats(const ZipArchive& archive, const std::string& name,
                     std::vector<CellFormat>& formats, std::string* error) {
    ZipXmlStream stream(archive, name);
    if (!StylesParser(stream).run(formats)) {
        if (error)
            *error = name + ": 样式超过 " + std::to_string(kMaxStyles) + " 个";
        return false;
    }
    // run returns true both at the end of the document and after a read or XML error, so the
    // stream's error decides the result.
    if (stream.error().empty())
        return true;
    if (error)
        *error = stream.error();
    return false;
}

}  // namespace corpgather::export_detail
