// The metadata patch of HEIC files over hand-built item tables: data written in
// place or in a new box at the end, the coded image untouched, and every layout
// it cannot patch safely refused with its reason.

#include "info/heif_metadata_patch.h"
#include "platform/iso_media.h"

#include "support/qt_printers.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace glimra {
namespace {

// Only the low 16 bits are kept. The numbers in these boxes are big-endian.
QByteArray u16(quint32 v) {
    char b[2];
    qToBigEndian(quint16(v), b);
    return QByteArray(b, 2);
}
QByteArray u32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}
// The stored size counts the 8-byte header too: a payload of 4 bytes gives the size 12.
QByteArray box(const char* type, const QByteArray& payload) { return u32(quint32(8 + payload.size())) + type + payload; }
QByteArray fullBox(const char* type, int version, const QByteArray& payload) {
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + payload);
}

struct Item {
    quint32 id;
    const char* type;
    QByteArray data;
    // 0 means the offsets count from the start of the file, 1 that they count within an idat box.
    int constructionMethod = 0;
    int extents = 1;           // the data split into this many extents
    qint64 offsetShift = 0;    // added to the stored offset (a place outside the file)
};

// ftyp, meta (hdlr, pitm, iinf, iloc version 1 with 4-byte fields), then mdat
// holding each item's data in order.
QByteArray heifFile(const QList<Item>& items, bool lastBoxToEnd = false) {
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + u32(0) + "mif1heic");
    // Called twice: the offsets depend on the size of this box, and the box holds the offsets. The
    // first call with zeros gives the right size, because every offset takes four bytes whatever
    // its value.
    auto metaWith = [&](const QList<qint64>& offsets) {
        QByteArray hdlr = fullBox("hdlr", 0, u32(0) + "pict" + QByteArray(12, '\0') + QByteArray(1, '\0'));
        QByteArray infos;
        for (const Item& item : items) {
            QByteArray infe = u16(item.id) + u16(0) + item.type + QByteArray(1, '\0');
            if (QByteArray(item.type) == "mime") infe += QByteArray("application/rdf+xml") + '\0';
            infos += fullBox("infe", 2, infe);
        }
        // 0x4400 sets the field widths: 4 bytes for offsets, 4 for lengths, and none for a base
        // offset or an extent index, so neither is written below.
        QByteArray iloc = u16(0x4400) + u16(quint32(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            iloc += u16(item.id) + u16(quint32(item.constructionMethod)) + u16(0) + u16(quint32(item.extents));
            const qint64 part = item.data.size() / item.extents;
            for (int e = 0; e < item.extents; ++e) {
                // The last extent takes what the division leaves over: 59 bytes in two extents
                // give 29 and 30.
                const qint64 length = e + 1 == item.extents ? item.data.size() - part * e : part;
                iloc += u32(quint32(offsets[i] + part * e + item.offsetShift)) + u32(quint32(length));
            }
        }
        return fullBox("meta", 0, hdlr + fullBox("pitm", 0, u16(1)) +
                                      fullBox("iinf", 0, u16(quint32(items.size())) + infos) + fullBox("iloc", 1, iloc));
    };
    QList<qint64> offsets(items.size(), 0);
    const qint64 mdatStart = ftyp.size() + metaWith(offsets).size();
    QByteArray data;
    for (int i = 0; i < items.size(); ++i) {
        // The 8 skips the header of the mdat box; the data gathered so far gives the rest.
        offsets[i] = mdatStart + 8 + data.size();
        data += items[i].data;
    }
    QByteArray mdat = box("mdat", data);
    // A size of 0 means that the box runs to the end of the file.
    if (lastBoxToEnd) mdat.replace(0, 4, u32(0));
    return ftyp + metaWith(offsets) + mdat;
}

const QByteArray kImage = QByteArray("CODED-IMAGE-DATA").repeated(8);
const QByteArray kExif = u32(0) + QByteArray("II*\0", 4) + u32(8) + u16(0) + u32(0) + QByteArray(40, 'x');
const QByteArray kXmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";

// Reads the item through the tables of the given bytes, so after a patch it checks both the
// changed table and the data it points to. Unreadable tables or a missing item give empty bytes.
QByteArray itemData(const QByteArray& file, quint32 id) {
    const MemoryByteSource source(file);
    const auto meta = readIsoMeta(source);
    if (!meta) return {};
    return readIsoItemData(source, *meta, id, 1 << 20).value_or(QByteArray());
}

TEST(HeifMetadataPatch, WritesNewDataInPlaceOrInANewBoxAndKeepsTheImage) {
    const QByteArray file = heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif}, {3, "mime", kXmp}});
    const HeifMetadataItems items = readHeifMetadataItems(file);
    ASSERT_TRUE(items.refusal.isEmpty()) << items.refusal.toStdString();
    EXPECT_EQ(items.exif, kExif);
    EXPECT_EQ(items.xmp, kXmp);

    // 18 bytes are all of kExif before its 40 filler bytes, so the new data fits in the old place
    // of 58, and the filler must be gone afterwards.
    const QByteArray smaller = kExif.left(18);
    const HeifPatchResult inPlace = patchHeifMetadata(file, {smaller, std::nullopt});
    ASSERT_TRUE(inPlace.patched) << inPlace.refusal.toStdString();
    EXPECT_EQ(inPlace.bytes.size(), file.size());
    EXPECT_EQ(itemData(inPlace.bytes, 2), smaller);
    EXPECT_EQ(itemData(inPlace.bytes, 3), kXmp);
    EXPECT_EQ(itemData(inPlace.bytes, 1), kImage);
    EXPECT_FALSE(inPlace.bytes.contains(QByteArray(40, 'x'))) << "the rest of the old place is cleared";

    // 158 bytes do not fit in a place of 58, so the data has to move to a new box.
    const QByteArray larger = kExif + QByteArray(100, 'y');
    const QByteArray largerXmp = kXmp + QByteArray(50, ' ');
    const HeifPatchResult appended = patchHeifMetadata(file, {larger, largerXmp});
    ASSERT_TRUE(appended.patched) << appended.refusal.toStdString();
    // Only the part before the item table is compared, as the table itself must change to point to
    // the new place.
    EXPECT_TRUE(appended.bytes.startsWith(file.left(file.indexOf("iloc"))));
    EXPECT_EQ(itemData(appended.bytes, 2), larger);
    EXPECT_EQ(itemData(appended.bytes, 3), largerXmp);
    EXPECT_EQ(itemData(appended.bytes, 1), kImage);
    const MemoryByteSource source(appended.bytes);
    const IsoBoxList top = readIsoBoxes(source, 0, source.size());
    EXPECT_TRUE(top.complete);
    // The three original boxes and one new mdat, which both moved items share.
    ASSERT_EQ(top.boxes.size(), 4);
    EXPECT_EQ(top.boxes.last().type, QByteArray("mdat"));
}

TEST(HeifMetadataPatch, RefusesLayoutsItCannotPatchSafely) {
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<QByteArray> exif;
    };
    // Data that fits would not need a new box. The case with the open-ended last box uses this
    // longer one, because nothing can be added behind a box that claims the rest of the file.
    const QByteArray larger = kExif + QByteArray(100, 'y');
    const Case cases[] = {
        {"several Exif items", heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif}, {3, "Exif", kExif}}), kExif.left(18)},
        {"a multi-extent item", heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif, 0, 2}}), kExif.left(18)},
        {"an item inside idat", heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif, 1}}), kExif.left(18)},
        {"an item outside the file", heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif, 0, 1, 1 << 20}}), kExif.left(18)},
        {"a last box that runs to the end", heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif}}, true), larger},
        {"no item tables", QByteArray("not a heif file at all"), kExif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeifPatchResult result = patchHeifMetadata(c.file, {c.exif, std::nullopt});
        EXPECT_FALSE(result.patched);
        EXPECT_FALSE(result.refusal.isEmpty());
        // No bytes come back with a refusal, so a caller cannot save a half-patched file.
        EXPECT_TRUE(result.bytes.isEmpty());
    }
}

// Another item's data in the same place must not be written over: the new data
// goes to the end instead.
TEST(HeifMetadataPatch, NeverWritesOverAPlaceAnotherItemShares) {
    QByteArray file = heifFile({{1, "hvc1", kImage}, {2, "Exif", kExif}});
    const MemoryByteSource source(file);
    const auto meta = readIsoMeta(source);
    ASSERT_TRUE(meta);
    // Point the image's extent at the Exif item's place.
    const IsoExtent image = meta->location(1)->extents.first();
    const IsoExtent exif = meta->location(2)->extents.first();
    file.replace(qsizetype(image.offsetField.position), 4, u32(quint32(exif.offset)));
    file.replace(qsizetype(image.lengthField.position), 4, u32(quint32(exif.length)));
    const HeifPatchResult result = patchHeifMetadata(file, {kExif.left(18), std::nullopt});
    ASSERT_TRUE(result.patched) << result.refusal.toStdString();
    // The image item now reads the old Exif data, so it must still find all 58 bytes. The 18 new
    // bytes would fit in that place, but would destroy them.
    EXPECT_EQ(itemData(result.bytes, 1), kExif);
    EXPECT_EQ(itemData(result.bytes, 2), kExif.left(18));
    EXPECT_GT(result.bytes.size(), file.size());
}

}  // namespace
}  // namespace glimra
