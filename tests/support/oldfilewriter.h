// Test-only writers of the two older document formats, byte by byte from their layouts: the
// previous format (80-byte header, then records with an 8-byte header at offset 100) and the
// oldest one (no file header, records with a 6-byte header). Payloads are 8-bit tagged texts:
// byte 1, the tag plus one (tags 512 and up as bytes 0x81 and up), then the value's bytes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oldfile {

using Fields = std::vector<std::pair<int, std::string>>;

inline std::string Tagged(const Fields& fields) {
    std::string out;
    for (const auto& [tag, value] : fields) {
        out += '\x01';
        out += static_cast<char>(tag >= 512 ? tag - 384 + 1 : tag + 1);  // 128..254 as stored
        out += value;
    }
    return out;
}

inline void PutI16(std::string& out, int v) {
    const auto u = static_cast<std::uint16_t>(v);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

inline void PutI32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline std::string Complemented(std::string text) {
    for (char& c : text) c = static_cast<char>(~static_cast<unsigned char>(c));
    return text;
}

// Records of either layout, with the nesting kept by Begin and End.
class Records {
public:
    // headerSize 8: the previous format's records; 6: the oldest format's.
    explicit Records(int headerSize) : m_headerSize(headerSize) {}

    // A record at an explicit level, its payload given as stored.
    Records& Raw(int code, int level, const std::string& payload, int length = -1) {
        PutI16(bytes, code);
        PutI16(bytes, level);
        PutI16(bytes, length >= 0 ? length : static_cast<int>(payload.size()));
        if (m_headerSize == 8) PutI16(bytes, 0);
        bytes += payload;
        return *this;
    }
    Records& Begin(int tag) {
        Raw(tag, m_level, "");
        ++m_level;
        return *this;
    }
    Records& End() {
        --m_level;
        return *this;
    }
    Records& Value(int number, const Fields& fields) {
        return Raw(number, m_level, Tagged(fields));
    }
    // The record between the inversion's two switches, its payload stored complemented.
    Records& InvertedValue(int number, const Fields& fields) {
        Raw(900, m_level, "");
        Raw(number, m_level, Complemented(Tagged(fields)));
        return Raw(901, m_level, "");
    }
    int Level() const { return m_level; }

    std::string bytes;

private:
    int m_headerSize;
    int m_level = 0;
};

// The 80-byte header of the previous format with its checksum, and the zeros up to offset 100.
inline std::string Header300(int group, int number, int major = 300, int minor = 0) {
    const std::int32_t ints[] = {group, number, 100, major, minor, 2, 1252};
    std::string out;
    std::int32_t sum = 17;
    for (std::int32_t v : ints) {
        PutI32(out, v);
        sum += v;
    }
    out.append(40, '\0');
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, sum);
    out.append(20, '\0');
    return out;
}

// --- document trees ---

struct Row {
    Fields record;  // record 1: lines, extra, protection, page break, old style code
    Fields values;  // record 2
};
struct Column {
    std::string name;
    int field = 0;
};
struct TableSpec {
    int id = 100;
    std::vector<std::vector<Row>> rowLists;  // in order: memorized lines, rows, any more
    std::vector<Column> columns;             // of one view, id 1
};

inline void RowList(Records& r, const std::vector<Row>& rows) {
    r.Begin(1102).Value(1, {{1, std::to_string(rows.size())}});
    for (const Row& row : rows) {
        r.Begin(1103).Value(1, row.record);
        if (!row.values.empty()) r.Value(2, row.values);
        r.End();
    }
    r.End();
}

inline void View(Records& r, const std::vector<Column>& columns) {
    r.Begin(1104).Value(1, {{1, "Base"}, {2, "1"}});
    for (const Column& c : columns) {
        r.Begin(1105).Value(
            1, {{1, c.name}, {2, c.name}, {8, "100"}, {10, std::to_string(c.field)}, {12, "1"}});
        r.Begin(1110).Value(1, {{3, "1"}, {4, "60"}}).End();
        r.End();
    }
    r.End();
}

// The previous format's file: header, document block with the old basic data (record 1 and
// the extra items from record 10), the tables, the end block.
inline std::string Document300(int group, int number, const Fields& basicData,
                               const std::vector<Fields>& extraItems,
                               const std::vector<TableSpec>& tables) {
    Records r(8);
    r.Begin(1102).Value(1, {{1, tables.empty() ? "0" : std::to_string(tables.front().id)}});
    r.Begin(1103).Value(1, basicData);
    for (std::size_t i = 0; i < extraItems.size(); ++i)
        if (!extraItems[i].empty()) r.Value(10 + static_cast<int>(i), extraItems[i]);
    r.End();
    r.Begin(1115).Value(1, {{1, "app"}}).End();
    for (const TableSpec& t : tables) {
        r.Begin(1111);
        r.Begin(1110)
            .Value(1, {{1, std::to_string(t.id)}, {2, "T" + std::to_string(t.id)}, {10, "1"}})
            .End();
        r.Value(1, {{1, "0"}});
        for (const auto& rows : t.rowLists) RowList(r, rows);
        r.Begin(1106).Value(1, {{1, "1"}});
        View(r, t.columns);
        r.End();
        r.End();
    }
    r.Begin(9999).End();
    r.End();
    return Header300(group, number) + r.bytes;
}

// The oldest format's file: identification, type, a skipped record, the document block with
// its application data, password, decimals, header texts and tables, and the end record.
struct Document2Spec {
    int group = 100;
    int number = 100;
    Fields applicationData;
    std::string password;  // none when empty
    std::string decimals = "2";
    std::string header1, header2;
    std::vector<TableSpec> tables;
    bool withEnd = true;
};

inline std::string Document2(const Document2Spec& d) {
    Records r(6);
    r.Raw(1114, 0, "");
    r.Value(1, {{1, std::to_string(d.group)}, {2, std::to_string(d.number)}});
    r.Value(1, {{1, "skipped"}});
    r.Begin(1113).Value(1, d.applicationData);
    r.Begin(1115);
    if (!d.password.empty()) r.Value(4, {{1, d.password}});
    r.Value(5, {{1, d.decimals}});
    r.Begin(1111).Value(1, {{1, "1"}}).Value(11, {{1, d.header1}, {2, d.header2}}).End();
    for (const TableSpec& t : d.tables) {
        r.Begin(1108).Value(1, {{1, std::to_string(t.id)}});
        r.Begin(1107);
        for (const auto& rows : t.rowLists) RowList(r, rows);
        r.Begin(1106);
        View(r, t.columns);
        r.End();
        r.End();
        r.End();
    }
    r.End();
    r.End();
    if (d.withEnd) r.Value(9999, {{1, "9999"}});
    return r.bytes;
}

}  // namespace oldfile
