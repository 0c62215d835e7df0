// The rows of a table as the current format stores them: each a block of its own, the row's
// attributes, its values and its typed texts. A long run of rows is read in two steps: the
// calling thread finds each row's records in the file and copies their bytes aside, a block
// of rows at a time; helper threads make the rows of a block, each in memory of its own;
// the calling thread takes the blocks back in order into the list. The rows are those the
// walk of the blocks one by one makes (ReadRowBlock).
#include "documents/storagetype.h"

#include "base/lavoroinblocchi.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortan.h"
#include "tables/rigalist.h"

#include <climits>
#include <vector>

namespace {

// Rows between two moves of the progress bar while loading.
constexpr int kRowsPerProgressMove = 15;
// A table of fewer rows is read before helpers would have started. The fuzz build makes both
// small, so that a file of a few rows, as a fuzzer makes them, is read on the helpers too.
#ifdef KEL_FUZZ_SMALL_ROW_BLOCKS
constexpr int kRowsOneByOne = 2;
constexpr int kRowsPerBlock = 3;
#else
constexpr int kRowsOneByOne = 4096;
constexpr int kRowsPerBlock = 8192;
#endif

// Where one of a row's records lies among the block's copied bytes.
struct Parte {
    std::size_t at = 0;
    u32 units = 0;
    bool complemented = false;

    bool Empty() const { return units == 0; }
    // The record's units into out, which has room for them.
    void Decode(const std::vector<u8>& bytes, WChar* out) const {
        VortanPayload{bytes.data() + at, units, complemented}.Decode(out);
    }
};

// A row's records as the file gives them; of each kind the last one counts, as it would
// for the walk of the row's block, where each replaces what the one before it set.
struct RigaTrovata {
    Parte attributes, values, entered;
};

}  // namespace

struct StorageType::BloccoLetto {
    std::vector<u8> bytes;
    std::vector<RigaTrovata> found;
    RigaList made;  // the rows made of them, on whichever thread made them
    bool formerPositions = false;  // a row made carries its former position
};

namespace {

// On a helper thread: everything made here is the block's own, and a new row's attributes
// are all 0, as an empty record of them leaves them.
bool CarriesFormerPosition(const TipoRiga& row) {
    return row.GetFieldStore().FieldUnits(RigaList::kFieldFormerPosition) != 0;
}

void MakeRows(const std::vector<u8>& bytes, const std::vector<RigaTrovata>& found, u32 valuesRoom,
              RigaList& made, bool& formerPositions) {
    made.ExpectElements(static_cast<u32>(found.size()));
    formerPositions = false;
    ContCampo attributes;
    for (const RigaTrovata& f : found) {
        TipoRigaCreator creator(made);
        TipoRiga& row = *new (creator) TipoRiga();
        if (!f.attributes.Empty()) {
            if (WChar* units = attributes.FillIn(f.attributes.units))
                f.attributes.Decode(bytes, units);
            AssignRowAttributes(row, attributes);
        }
        if (!f.values.Empty()) {
            const u32 n = f.values.units;
            if (WChar* units = row.GetFieldStore().FillInWithRoom(n, n + valuesRoom))
                f.values.Decode(bytes, units);
            formerPositions = formerPositions || CarriesFormerPosition(row);
        }
        if (!f.entered.Empty()) {
            if (WChar* units = row.GetEnteredTexts().FillInExact(f.entered.units))
                f.entered.Decode(bytes, units);
        }
    }
}

}  // namespace

bool StorageType::AtRow(int level) const {
    return m_stream->GetLevel() == level && m_stream->GetTag() == kTagRow;
}

// Records deeper than the list's level between its rows belong to nothing the list knows.
bool StorageType::PassDeeperThan(int level) {
    while (m_stream->GetLevel() > level)
        if (!Next()) return false;
    return true;
}

bool StorageType::ReadRows(RigaList& rows) {
    const int level = m_stream->GetLevel();
    for (int read = 0; AtRow(level); ++read) {
        if (read == kRowsOneByOne && m_stream->GivesPayloads())
            return ReadRowsOnHelpers(rows, level);
        if (rows.RowCount() % kRowsPerProgressMove == 0) MoveProgress();
        TipoRigaCreator creator(rows);
        auto* row = new (creator) TipoRiga();
        if (row == nullptr || !ReadRowBlock(*row)) return false;
        m_formerPositions = m_formerPositions || CarriesFormerPosition(*row);
        creator.Commit();
        if (!PassDeeperThan(level)) return false;
    }
    return true;
}

// A block is found and copied on this thread before a helper makes its rows; taking one
// back frees its slot for the block found next.
bool StorageType::ReadRowsOnHelpers(RigaList& rows, int level) {
    const int helpers = LavoroInBlocchi::HelperThreads();
    const int slots = helpers + 2;
    std::vector<BloccoLetto> blocks(static_cast<std::size_t>(slots));
    bool more = true;
    int last = -1;  // the last block found
    for (int b = 0; b < slots && more; ++b) {
        if (!FindRows(blocks[static_cast<std::size_t>(b)], level, more)) return false;
        last = b;
    }
    bool failed = false;
    LavoroInBlocchi work(INT_MAX, slots, helpers);
    work.Run(
        [&](int, int, int slot) {
            BloccoLetto& b = blocks[static_cast<std::size_t>(slot)];
            MakeRows(b.bytes, b.found, kRowValuesRoom, b.made, b.formerPositions);
        },
        [&](int block, int slot) {
            BloccoLetto& b = blocks[static_cast<std::size_t>(slot)];
            m_formerPositions = m_formerPositions || b.formerPositions;
            if (!rows.TakeAll(b.made)) {
                rows.AppendRows(b.made);
                b.made.RemoveAll();
            }
            MoveProgress();
            if (block == last) return false;
            // The slot's next block, found now or nothing more to make.
            if (!more) {
                b.found.clear();
                b.bytes.clear();
            } else if (FindRows(b, level, more)) {
                last = block + slots;
            } else {
                failed = true;
                return false;
            }
            return true;
        });
    return !failed;
}

// Up to a block's rows from the current row on; more tells whether a row follows. The bar
// follows the reading here, where the file is read: the first blocks are all found before
// helpers make the rows of any.
bool StorageType::FindRows(BloccoLetto& block, int level, bool& more) {
    block.bytes.clear();
    block.found.clear();
    while (static_cast<int>(block.found.size()) < kRowsPerBlock) {
        if (block.found.size() % kRowsPerProgressMove == 0) MoveProgress();
        if (!FindRowParts(block) || !PassDeeperThan(level)) return false;
        more = AtRow(level);
        if (!more) break;
    }
    return true;
}

// The walk of ReadRowBlock, the records copied aside rather than decoded.
bool StorageType::FindRowParts(BloccoLetto& block) {
    int childLevel = 0;
    if (!EnterBlock(childLevel)) return false;
    RigaTrovata found;
    while (m_stream->GetLevel() >= childLevel) {
        const int tag = m_stream->GetTag();
        if (m_stream->GetLevel() == childLevel && tag >= 1 && tag <= 3) {
            Parte part;
            if (m_stream->HasPayload()) {
                const VortanPayload& payload = m_stream->GetPayload();
                part.at = block.bytes.size();
                part.units = payload.units;
                part.complemented = payload.complemented;
                block.bytes.insert(block.bytes.end(), payload.bytes,
                                   payload.bytes + 2 * std::size_t{payload.units});
            }
            (tag == 1 ? found.attributes : tag == 2 ? found.values : found.entered) = part;
        }
        if (!Next()) return false;
    }
    block.found.push_back(found);
    return true;
}
