// The content catalogue's table descriptions and the content constants.
#include "constants/ZELContentCatalogueSchema.h"
#include "constants/ZELContentDefines.h"
#include "constants/ZELSharedViewTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace helptexttwin
{
// Defined in ZELHelpTextTwinUnitTests.cpp, where it returns a copy of
// ZELBackendContentDefines::AUDIO_PREVIEW_FILE_SLUG taken while that unit was statically
// initialised.
juce::String previewFileCopiedAtLoad();
}

namespace
{
/** One column as a test reads it: name, type, key and default, flattened for comparison. */
struct ColumnView
{
    // Column name as the table spells it.
    std::string name;
    // Compared as the enum, but printed as its integer by operator<< below.
    ZELDBValueType type;
    // True for the table's primary key column.
    bool key;
    std::string defaultValue; // "none", "\"\"", "false", "true" or the number

    // All four parts must match, so EXPECT_EQ on two vectors of columns fails on any single
    // differing name, type, key flag or default.
    bool operator== (const ColumnView& other) const
    {
        return name == other.name && type == other.type && key == other.key && defaultValue == other.defaultValue;
    }
};

// Lets gtest print a mismatching column readably in failure output instead of as raw bytes.
std::ostream& operator<< (std::ostream& os, const ColumnView& c)
{
    return os << c.name << " type " << (int) c.type << (c.key ? " key" : "") << " default " << c.defaultValue;
}

// Checks the variant's alternatives in turn: an empty default gives "none", a text default is
// wrapped in quotes so an empty text reads "\"\"", a flag gives "true" or "false", and anything
// else is read as a 32-bit integer, so -1 becomes "-1".
std::string describe (const ZELDBDefault& value)
{
    if (std::holds_alternative<std::monostate> (value))  return "none";
    if (auto* text = std::get_if<std::string_view> (&value)) return "\"" + std::string (*text) + "\"";
    if (auto* flag = std::get_if<bool> (&value))           return *flag ? "true" : "false";
    return std::to_string (std::get<std::int32_t> (value));
}

/** Where the column's field lies in its record, in bytes from the record's start. */
template <typename Record>
std::ptrdiff_t fieldOffset (const ZELDBColumn<Record>& column)
{
    // One default-constructed record per Record type, built on first use and shared by every later
    // call, so Record must be default-constructible.
    static const Record record {};
    // column.field holds a pointer to member; the visitor applies it to the shared record and
    // returns the distance in bytes from the record's start, for example 0 for the first field.
    return std::visit ([] (auto member)
    {
        return reinterpret_cast<const char*> (&(record.*member)) - reinterpret_cast<const char*> (&record);
    }, column.field);
}

// A table flattened into comparable parts: columns in their declared order, and recordOrder
// holding the same names sorted by where their fields lie in the record.
struct TableView
{
    std::string name;
    std::vector<ColumnView> columns;
    std::vector<std::string> recordOrder;
    // Names of columns whose primaryKey and unique flags differ, in either direction.
    std::vector<std::string> keyButNotUnique;
};

template <typename Record, std::size_t N>
TableView view (const ZELDBTable<Record, N>& table)
{
    // Columns and both name lists start empty and are filled in the loop.
    TableView result { std::string (table.name), {}, {}, {} };
    std::vector<const ZELDBColumn<Record>*> byField;

    for (const auto& column : table.columns)
    {
        result.columns.push_back ({ std::string (column.name), column.type(), column.primaryKey, describe (column.defaultValue) });
        // A key that is not unique, or a unique column that is not a key, is recorded here; the
        // table test expects none.
        if (column.primaryKey != column.unique)
            result.keyButNotUnique.emplace_back (column.name);
        byField.push_back (&column);
    }

    // Sorting by byte offset puts the columns in the order their fields are declared in the
    // record, which can differ from the column list.
    std::sort (byField.begin(), byField.end(), [] (auto* a, auto* b) { return fieldOffset (*a) < fieldOffset (*b); });
    for (auto* column : byField)
        result.recordOrder.emplace_back (column->name);

    return result;
}

// Gives the expected record order for cases that list none, where record order must equal column
// order.
std::vector<std::string> namesOf (const std::vector<ColumnView>& columns)
{
    std::vector<std::string> names;
    for (const auto& c : columns)
        names.push_back (c.name);
    return names;
}

using T = ZELDBValueType;

// The text primary key that opens every keyed table.
const ColumnView textKey { "uuid", T::Text, true, "none" };
// Plain text column with no default.
ColumnView text (const char* name)            { return { name, T::Text, false, "none" }; }
// Text column whose default is the empty string.
ColumnView emptyText (const char* name)       { return { name, T::Text, false, "\"\"" }; }
ColumnView flag (const char* name)            { return { name, T::Bool, false, "none" }; }
// Boolean column with an explicit default, written as describe writes it.
ColumnView flagDefault (const char* name, bool on) { return { name, T::Bool, false, on ? "true" : "false" }; }
ColumnView number (const char* name)          { return { name, T::Int32, false, "none" }; }

// Shared by the three author tables, which must match column for column.
std::vector<ColumnView> authorColumns()
{
    return { textKey, text ("name"), text ("taggable_type"), emptyText ("primary_image_etag") };
}

// Shared by the three pack tables; content_count is the only column here with a numeric default,
// -1.
std::vector<ColumnView> packColumns()
{
    return { textKey, text ("author_id"), text ("name"), text ("tagline"), text ("description"),
             text ("taggable_type"), flag ("factory"), flagDefault ("default_content", false),
             emptyText ("primary_image_etag"), flagDefault ("recently_published", false),
             flagDefault ("recently_updated", false), flagDefault ("credited", false),
             { "content_count", T::Int32, false, "-1" }, emptyText ("cval_hsh") };
}

// Items of all kinds share these columns; wavetables pass false and lack key_root, key_mode and
// bpm, which otherwise follow display_name.
std::vector<ColumnView> itemColumns (bool withKeyAndTempo)
{
    std::vector<ColumnView> columns { textKey, text ("taggable_type"), text ("pack_id"), text ("name"),
                                      text ("display_name") };
    if (withKeyAndTempo)
        columns.insert (columns.end(), { number ("key_root"), number ("key_mode"), number ("bpm") });
    columns.insert (columns.end(), { { "thumbnail_levels", T::Bytes, false, "none" }, flag ("factory"),
                                     flag ("downloaded"), text ("path"), emptyText ("primary_asset_etag"),
                                     emptyText ("preview_asset_etag"), flagDefault ("recently_published", false),
                                     flagDefault ("credited", false), emptyText ("cval_hsh") });
    return columns;
}

// In the record, taggable_type comes before name, although the column list has them the other way
// round.
const std::vector<std::string> authorRecordOrder { "uuid", "taggable_type", "name", "primary_image_etag" };

const std::vector<std::string> packRecordOrder {
    "uuid", "author_id", "taggable_type", "name", "tagline", "description", "factory", "default_content",
    "primary_image_etag", "recently_published", "recently_updated", "credited", "content_count", "cval_hsh"
};

// Record field order of preset and sample items; pack_id precedes taggable_type here.
const std::vector<std::string> itemRecordOrder {
    "uuid", "pack_id", "taggable_type", "name", "display_name", "key_root", "key_mode", "bpm", "thumbnail_levels",
    "factory", "downloaded", "path", "primary_asset_etag", "preview_asset_etag", "recently_published", "credited",
    "cval_hsh"
};

// Like the item order without the key and tempo fields, but with thumbnail_levels after path
// instead of before factory.
const std::vector<std::string> wavetableRecordOrder {
    "uuid", "pack_id", "taggable_type", "name", "display_name", "factory", "downloaded", "path", "thumbnail_levels",
    "primary_asset_etag", "preview_asset_etag", "recently_published", "credited", "cval_hsh"
};

// One expected table: the view built from the constant, and the name, columns and record order it
// must have.
struct TableCase
{
    const char* constantName;
    TableView table;
    std::string tableName;
    std::vector<ColumnView> columns;
    // An empty list means the record order must equal the column order.
    std::vector<std::string> recordOrder; // empty: the column order
};

// gtest calls this to name a case in failure output, so it shows the constant's name instead of
// dumping every field.
void PrintTo (const TableCase& c, std::ostream* os) { *os << c.constantName; }

class CatalogueTableTest : public ::testing::TestWithParam<TableCase> {};

// Each case checks the table's name, its full column list, its record order and that no column has
// mismatched key and unique flags.
TEST_P (CatalogueTableTest, HasItsNameColumnsConstraintsAndRecordOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.table.name, c.tableName);
    EXPECT_EQ (c.table.columns, c.columns);
    // An empty recordOrder in the case falls back to the expected column names, as for the four
    // small tables.
    EXPECT_EQ (c.table.recordOrder, c.recordOrder.empty() ? namesOf (c.columns) : c.recordOrder);
    EXPECT_TRUE (c.table.keyButNotUnique.empty()) << "a key column must also be unique";
}

// The last argument names each instance after its constant, so a failure reads as, for example,
// Tables/CatalogueTableTest.HasItsNameColumnsConstraintsAndRecordOrder/preset_table.
INSTANTIATE_TEST_SUITE_P (Tables, CatalogueTableTest, ::testing::Values (
    TableCase { "favorite_table", view (favorite_table), "favorite",
                { text ("taggable_uuid"), text ("taggable_type"), flagDefault ("needs_sync", true) }, {} },
    TableCase { "tag_table", view (tag_table), "tag", { textKey, text ("name"), text ("type") }, {} },
    TableCase { "tagging_table", view (tagging_table), "tagging",
                { text ("tag_uuid"), text ("taggable_uuid"), text ("taggable_type") }, {} },
    TableCase { "preset_content_table", view (preset_content_table), "preset_content",
                { text ("preset_uuid"), text ("preset_type"), text ("content_uuid"), text ("content_type") }, {} },
    TableCase { "preset_pack_author_table", view (preset_pack_author_table), "preset_pack_author", authorColumns(), authorRecordOrder },
    TableCase { "sample_pack_author_table", view (sample_pack_author_table), "sample_pack_author", authorColumns(), authorRecordOrder },
    TableCase { "wavetable_pack_author_table", view (wavetable_pack_author_table), "wavetable_pack_author", authorColumns(), authorRecordOrder },
    TableCase { "preset_pack_table", view (preset_pack_table), "preset_pack", packColumns(), packRecordOrder },
    TableCase { "sample_pack_table", view (sample_pack_table), "sample_pack", packColumns(), packRecordOrder },
    TableCase { "wavetable_pack_table", view (wavetable_pack_table), "wavetable_pack", packColumns(), packRecordOrder },
    TableCase { "preset_table", view (preset_table), "preset", itemColumns (true), itemRecordOrder },
    TableCase { "sample_table", view (sample_table), "sample", itemColumns (true), itemRecordOrder },
    TableCase { "wavetable_table", view (wavetable_table), "wavetable", itemColumns (false), wavetableRecordOrder }),
    [] (const auto& info) { return std::string (info.param.constantName); });

// All thirteen tables, grouped by content kind; the keyless test below depends on this order for
// its expected list.
std::vector<TableView> allTables()
{
    return { view (favorite_table), view (tag_table), view (tagging_table), view (preset_content_table),
             view (preset_pack_author_table), view (preset_pack_table), view (preset_table),
             view (sample_pack_author_table), view (sample_pack_table), view (sample_table),
             view (wavetable_pack_author_table), view (wavetable_pack_table), view (wavetable_table) };
}

// Every boolean column is checked: needs_sync defaults to true, factory and downloaded have no
// default, and every other flag defaults to false.
TEST (ContentCatalogue, FlagDefaultsAreFalseExceptNeedsSyncAndNoneForFactoryAndDownloaded)
{
    for (const auto& table : allTables())
        for (const auto& column : table.columns)
        {
            if (column.type != ZELDBValueType::Bool)
                continue;

            const auto where = table.name + "." + column.name;
            if (column.name == "needs_sync")
                EXPECT_EQ (column.defaultValue, "true") << where;
            else if (column.name == "factory" || column.name == "downloaded")
                EXPECT_EQ (column.defaultValue, "none") << where;
            else
                EXPECT_EQ (column.defaultValue, "false") << where;
        }
}

// Each table may have at most one key column; a keyed table must have it first and named uuid, and
// exactly favorite, tagging and preset_content, in allTables order, have none.
TEST (ContentCatalogue, OnlyTheThreeLinkTablesHaveNoKey)
{
    std::vector<std::string> keyless;
    for (const auto& table : allTables())
    {
        const auto keys = std::count_if (table.columns.begin(), table.columns.end(), [] (auto& c) { return c.key; });
        EXPECT_LE (keys, 1) << table.name;
        if (keys == 0)
            keyless.push_back (table.name);
        else
            EXPECT_TRUE (table.columns.front().key && table.columns.front().name == "uuid") << table.name;
    }

    EXPECT_EQ (keyless, (std::vector<std::string> { "favorite", "tagging", "preset_content" }));
}

//==============================================================================
TEST (ContentConstants, DefaultWavetableIdentifiers)
{
    // Fixed identifiers of the built-in wavetable, compared as exact strings.
    EXPECT_EQ (DEFAULT_WAVETABLE_NAME, "Saw Square Sine");
    EXPECT_EQ (DEFAULT_WAVETABLE_UUID, "31731208-35fa-fce8-9d01-5be16dbc5df7");
    EXPECT_EQ (DEFAULT_WAVETABLE_PACK_ID, "bad2dc1a-9e00-0000-0000-000000000000");
    EXPECT_EQ (LEGACY_DEFAULT_WAVETABLE_UUID, "default_wavetable_saw_square_sine");
}

TEST (ContentConstants, ContentKindsStandSamplesFirstAndPresetsLast)
{
    // The content kinds in their index order: samples at 0, wavetables at 1 and presets at 2.
    EXPECT_EQ (ZELBackendContentTypeString, juce::StringArray ({ "Samples", "Wavetables", "Presets" }));
    // An index one past the end yields an empty string rather than failing.
    EXPECT_TRUE (ZELBackendContentTypeString[3].isEmpty());
}

TEST (ContentConstants, PackFileNamesAndThePreviewNameWithTheScrambledMp3Extension)
{
    // File names expected inside a content pack.
    EXPECT_EQ (ZELBackendContentDefines::PACK_CONFIG_SLUG, "pack.json");
    EXPECT_EQ (ZELBackendContentDefines::PRIMARY_IMAGE_SLUG, "primary_image.png");
    EXPECT_EQ (ZELBackendContentDefines::AUDIO_PREVIEW_FILE_SLUG, "preview.va_mp3");

    // Copied while another unit was statically initialised: built after the extension list.
    EXPECT_EQ (helptexttwin::previewFileCopiedAtLoad(), "preview.va_mp3");
}

TEST (ContentConstants, TagAndFavouritesPopupTexts)
{
    // Fixed popup texts for tagging and favourites.
    EXPECT_EQ (ZELContentPopupHelpers::NO_TAG_OPTION, "No tag");
    EXPECT_EQ (ZELContentPopupHelpers::ADD_TAG_STRING, "Add tag");
    EXPECT_EQ (ZELContentPopupHelpers::FAVORITES_ID, "Favorites");
    EXPECT_EQ (ZELContentPopupHelpers::ALL_ID, "All");
}
} // namespace
