// Texts mapped to the position where each first occurs, for the look-ups of a pass over many
// rows (a recheck finds every transaction's accounts in one). The texts are held as plain
// bytes, not as shared strings, so an index that is no longer changed may be read by several
// threads at once.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class IndiceTesti {
public:
    // A text already held keeps its first position.
    void Add(std::string_view text, int position) {
        m_positions.try_emplace(std::string(text), position);
    }
    // -1 when the text is not held.
    int Find(std::string_view text) const {
        const auto it = m_positions.find(text);
        return it != m_positions.end() ? it->second : -1;
    }
    int Size() const { return static_cast<int>(m_positions.size()); }

private:
    // Looked up by a view, without making a string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_positions;
};
