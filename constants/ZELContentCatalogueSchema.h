#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/*  The schema of the local catalogue of downloadable content (packs, their authors, the presets,
    samples and wavetables inside them, tags, favourites and the links from a preset to the
    content it uses), kept as plain constant descriptions: one table description per table, each
    column naming the record field it binds and its constraints. No database is linked or opened
    in this product and nothing reads these descriptions; they are all compile-time constants, so
    nothing here is built at load.

    No field is optional, so no column admits a null. A column's order in its table and its
    field's order in the record differ for authors, packs, presets, samples and wavetables: the
    record order is the order of the struct's fields. */

/** The value types a column can hold; the order matches the alternatives of ZELDBColumn::Field. */
enum class ZELDBValueType
{
    Text,   // 8-bit character string
    Bool,
    Int32,  // signed
    Bytes   // variable-length byte array
};

/** A column's default: none, or a text, a flag or a number. An empty text is a default of "",
    not an absent default. */
using ZELDBDefault = std::variant<std::monostate, std::string_view, bool, std::int32_t>;

/** One column of a table: its name, the field of Record it binds and its constraints (the only
    ones used are primary key, unique and a default; a primary key never sorts, autoincrements or
    names a conflict clause). */
template <typename Record>
struct ZELDBColumn
{
    using Field = std::variant<std::string Record::*,
                               bool Record::*,
                               std::int32_t Record::*,
                               std::vector<char> Record::*>;

    std::string_view name;
    Field field;
    bool primaryKey = false;
    bool unique = false;
    ZELDBDefault defaultValue {};

    constexpr ZELDBValueType type() const { return static_cast<ZELDBValueType> (field.index()); }

    template <typename Value>
    static constexpr ZELDBColumn plain (std::string_view columnName, Value Record::* member)
    {
        return { columnName, member };
    }

    /** The text key of a table: primary key and unique. */
    static constexpr ZELDBColumn key (std::string_view columnName, std::string Record::* member)
    {
        return { columnName, member, true, true };
    }

    static constexpr ZELDBColumn emptyTextDefault (std::string_view columnName, std::string Record::* member)
    {
        return { columnName, member, false, false, ZELDBDefault { std::string_view {} } };
    }

    static constexpr ZELDBColumn flagDefault (std::string_view columnName, bool Record::* member, bool value)
    {
        return { columnName, member, false, false, ZELDBDefault { value } };
    }

    static constexpr ZELDBColumn numberDefault (std::string_view columnName, std::int32_t Record::* member,
                                                std::int32_t value)
    {
        return { columnName, member, false, false, ZELDBDefault { value } };
    }
};

/** A table: its name and its columns in table order. */
template <typename Record, std::size_t NumColumns>
struct ZELDBTable
{
    using RecordType = Record;

    std::string_view name;
    std::array<ZELDBColumn<Record>, NumColumns> columns;
};

//==============================================================================
// Records, fields in record order.

struct ZELDBFavorite
{
    std::string taggable_uuid;
    std::string taggable_type;
    bool needs_sync;
};

struct ZELDBTag
{
    std::string uuid;
    std::string name;
    std::string type;
};

struct ZELDBTagging
{
    std::string tag_uuid;
    std::string taggable_uuid;
    std::string taggable_type;
};

struct ZELDBPresetContent
{
    std::string preset_uuid;
    std::string preset_type;
    std::string content_uuid;
    std::string content_type;
};

/** The three kinds of content that have packs, authors and items of one shape each; it tells
    the otherwise identical record types apart. */
enum class ZELDBContentKind
{
    Preset,
    Sample,
    Wavetable
};

template <ZELDBContentKind>
struct ZELDBPackAuthorRecord
{
    std::string uuid;
    std::string taggable_type;
    std::string name;
    std::string primary_image_etag;
};

using ZELDBPresetPackAuthor = ZELDBPackAuthorRecord<ZELDBContentKind::Preset>;
using ZELDBSamplePackAuthor = ZELDBPackAuthorRecord<ZELDBContentKind::Sample>;
using ZELDBWavetablePackAuthor = ZELDBPackAuthorRecord<ZELDBContentKind::Wavetable>;

template <ZELDBContentKind>
struct ZELDBPackRecord
{
    std::string uuid;
    std::string author_id;
    std::string taggable_type;
    std::string name;
    std::string tagline;
    std::string description;
    bool factory;
    bool default_content;
    std::string primary_image_etag;
    bool recently_published;
    bool recently_updated;
    bool credited;
    std::int32_t content_count;
    std::string cval_hsh;
};

using ZELDBPresetPack = ZELDBPackRecord<ZELDBContentKind::Preset>;
using ZELDBSamplePack = ZELDBPackRecord<ZELDBContentKind::Sample>;
using ZELDBWavetablePack = ZELDBPackRecord<ZELDBContentKind::Wavetable>;

/** A preset or a sample. */
template <ZELDBContentKind>
struct ZELDBItemRecord
{
    std::string uuid;
    std::string pack_id;
    std::string taggable_type;
    std::string name;
    std::string display_name;
    std::int32_t key_root;
    std::int32_t key_mode;
    std::int32_t bpm;
    std::vector<char> thumbnail_levels;
    bool factory;
    bool downloaded;
    std::string path;
    std::string primary_asset_etag;
    std::string preview_asset_etag;
    bool recently_published;
    bool credited;
    std::string cval_hsh;
};

using ZELDBPreset = ZELDBItemRecord<ZELDBContentKind::Preset>;
using ZELDBSample = ZELDBItemRecord<ZELDBContentKind::Sample>;

/** A wavetable: the fields of a preset without key and tempo, thumbnail levels after path. */
struct ZELDBWavetable
{
    std::string uuid;
    std::string pack_id;
    std::string taggable_type;
    std::string name;
    std::string display_name;
    bool factory;
    bool downloaded;
    std::string path;
    std::vector<char> thumbnail_levels;
    std::string primary_asset_etag;
    std::string preview_asset_etag;
    bool recently_published;
    bool credited;
    std::string cval_hsh;
};

//==============================================================================
// Column lists that several tables share, in table order.

template <typename Author>
constexpr std::array<ZELDBColumn<Author>, 4> ZELDBPackAuthorColumns()
{
    using C = ZELDBColumn<Author>;
    return { {
        C::key ("uuid", &Author::uuid),
        C::plain ("name", &Author::name),
        C::plain ("taggable_type", &Author::taggable_type),
        C::emptyTextDefault ("primary_image_etag", &Author::primary_image_etag),
    } };
}

template <typename Pack>
constexpr std::array<ZELDBColumn<Pack>, 14> ZELDBPackColumns()
{
    using C = ZELDBColumn<Pack>;
    return { {
        C::key ("uuid", &Pack::uuid),
        C::plain ("author_id", &Pack::author_id),
        C::plain ("name", &Pack::name),
        C::plain ("tagline", &Pack::tagline),
        C::plain ("description", &Pack::description),
        C::plain ("taggable_type", &Pack::taggable_type),
        C::plain ("factory", &Pack::factory),
        C::flagDefault ("default_content", &Pack::default_content, false),
        C::emptyTextDefault ("primary_image_etag", &Pack::primary_image_etag),
        C::flagDefault ("recently_published", &Pack::recently_published, false),
        C::flagDefault ("recently_updated", &Pack::recently_updated, false),
        C::flagDefault ("credited", &Pack::credited, false),
        C::numberDefault ("content_count", &Pack::content_count, -1),
        C::emptyTextDefault ("cval_hsh", &Pack::cval_hsh),
    } };
}

template <typename Item>
constexpr std::array<ZELDBColumn<Item>, 17> ZELDBItemColumns()
{
    using C = ZELDBColumn<Item>;
    return { {
        C::key ("uuid", &Item::uuid),
        C::plain ("taggable_type", &Item::taggable_type),
        C::plain ("pack_id", &Item::pack_id),
        C::plain ("name", &Item::name),
        C::plain ("display_name", &Item::display_name),
        C::plain ("key_root", &Item::key_root),
        C::plain ("key_mode", &Item::key_mode),
        C::plain ("bpm", &Item::bpm),
        C::plain ("thumbnail_levels", &Item::thumbnail_levels),
        C::plain ("factory", &Item::factory),
        C::plain ("downloaded", &Item::downloaded),
        C::plain ("path", &Item::path),
        C::emptyTextDefault ("primary_asset_etag", &Item::primary_asset_etag),
        C::emptyTextDefault ("preview_asset_etag", &Item::preview_asset_etag),
        C::flagDefault ("recently_published", &Item::recently_published, false),
        C::flagDefault ("credited", &Item::credited, false),
        C::emptyTextDefault ("cval_hsh", &Item::cval_hsh),
    } };
}

/** The item columns without key_root, key_mode and bpm, in the same order. */
constexpr std::array<ZELDBColumn<ZELDBWavetable>, 14> ZELDBWavetableColumns()
{
    using C = ZELDBColumn<ZELDBWavetable>;
    using W = ZELDBWavetable;
    return { {
        C::key ("uuid", &W::uuid),
        C::plain ("taggable_type", &W::taggable_type),
        C::plain ("pack_id", &W::pack_id),
        C::plain ("name", &W::name),
        C::plain ("display_name", &W::display_name),
        C::plain ("thumbnail_levels", &W::thumbnail_levels),
        C::plain ("factory", &W::factory),
        C::plain ("downloaded", &W::downloaded),
        C::plain ("path", &W::path),
        C::emptyTextDefault ("primary_asset_etag", &W::primary_asset_etag),
        C::emptyTextDefault ("preview_asset_etag", &W::preview_asset_etag),
        C::flagDefault ("recently_published", &W::recently_published, false),
        C::flagDefault ("credited", &W::credited, false),
        C::emptyTextDefault ("cval_hsh", &W::cval_hsh),
    } };
}

//==============================================================================
// The tables. The favourite, tagging and preset-content tables have no key column, so the
// schema does not exclude duplicate rows there.

inline constexpr ZELDBTable<ZELDBFavorite, 3> favorite_table { "favorite", { {
    ZELDBColumn<ZELDBFavorite>::plain ("taggable_uuid", &ZELDBFavorite::taggable_uuid),
    ZELDBColumn<ZELDBFavorite>::plain ("taggable_type", &ZELDBFavorite::taggable_type),
    ZELDBColumn<ZELDBFavorite>::flagDefault ("needs_sync", &ZELDBFavorite::needs_sync, true),
} } };

inline constexpr ZELDBTable<ZELDBTag, 3> tag_table { "tag", { {
    ZELDBColumn<ZELDBTag>::key ("uuid", &ZELDBTag::uuid),
    ZELDBColumn<ZELDBTag>::plain ("name", &ZELDBTag::name),
    ZELDBColumn<ZELDBTag>::plain ("type", &ZELDBTag::type),
} } };

inline constexpr ZELDBTable<ZELDBTagging, 3> tagging_table { "tagging", { {
    ZELDBColumn<ZELDBTagging>::plain ("tag_uuid", &ZELDBTagging::tag_uuid),
    ZELDBColumn<ZELDBTagging>::plain ("taggable_uuid", &ZELDBTagging::taggable_uuid),
    ZELDBColumn<ZELDBTagging>::plain ("taggable_type", &ZELDBTagging::taggable_type),
} } };

inline constexpr ZELDBTable<ZELDBPresetContent, 4> preset_content_table { "preset_content", { {
    ZELDBColumn<ZELDBPresetContent>::plain ("preset_uuid", &ZELDBPresetContent::preset_uuid),
    ZELDBColumn<ZELDBPresetContent>::plain ("preset_type", &ZELDBPresetContent::preset_type),
    ZELDBColumn<ZELDBPresetContent>::plain ("content_uuid", &ZELDBPresetContent::content_uuid),
    ZELDBColumn<ZELDBPresetContent>::plain ("content_type", &ZELDBPresetContent::content_type),
} } };

inline constexpr ZELDBTable<ZELDBPresetPackAuthor, 4> preset_pack_author_table {
    "preset_pack_author", ZELDBPackAuthorColumns<ZELDBPresetPackAuthor>()
};

inline constexpr ZELDBTable<ZELDBPresetPack, 14> preset_pack_table {
    "preset_pack", ZELDBPackColumns<ZELDBPresetPack>()
};

inline constexpr ZELDBTable<ZELDBPreset, 17> preset_table { "preset", ZELDBItemColumns<ZELDBPreset>() };

inline constexpr ZELDBTable<ZELDBSamplePackAuthor, 4> sample_pack_author_table {
    "sample_pack_author", ZELDBPackAuthorColumns<ZELDBSamplePackAuthor>()
};

inline constexpr ZELDBTable<ZELDBSamplePack, 14> sample_pack_table {
    "sample_pack", ZELDBPackColumns<ZELDBSamplePack>()
};

inline constexpr ZELDBTable<ZELDBSample, 17> sample_table { "sample", ZELDBItemColumns<ZELDBSample>() };

inline constexpr ZELDBTable<ZELDBWavetablePackAuthor, 4> wavetable_pack_author_table {
    "wavetable_pack_author", ZELDBPackAuthorColumns<ZELDBWavetablePackAuthor>()
};

inline constexpr ZELDBTable<ZELDBWavetablePack, 14> wavetable_pack_table {
    "wavetable_pack", ZELDBPackColumns<ZELDBWavetablePack>()
};

inline constexpr ZELDBTable<ZELDBWavetable, 14> wavetable_table { "wavetable", ZELDBWavetableColumns() };
