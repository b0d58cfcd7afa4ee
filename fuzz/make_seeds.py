#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target (fuzz/corpus/NAME/seed-*).

Each seed is small: a few valid files of the kinds the target reads, built
here byte by byte (the tiny JPEG and HEIC pictures inside come from
ImageMagick's convert and libheif's heif-enc), and broken ones made from them
(cut short, a length field gone wrong). Targets whose first input byte picks a
mode get that byte in front. Run again after changing it; findings
(finding-*) in the same folders are left alone.
"""

import base64
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def tool_output(args, suffix):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out" + suffix)
        subprocess.run(args + [out], check=True, capture_output=True)
        with open(out, "rb") as f:
            return f.read()


def small_png_path(tmp):
    path = os.path.join(tmp, "in.png")
    subprocess.run(["convert", "-size", "16x12", "gradient:red-blue", path], check=True, capture_output=True)
    return path


def plain_jpeg():
    return tool_output(["convert", "-size", "8x8", "xc:orange", "-strip", "-quality", "50"], ".jpg")


def plain_heic():
    with tempfile.TemporaryDirectory() as tmp:
        src = small_png_path(tmp)
        out = os.path.join(tmp, "out.heic")
        subprocess.run(["heif-enc", "-q", "40", "-o", out, src], check=True, capture_output=True)
        with open(out, "rb") as f:
            return f.read()


# --- TIFF and Exif -------------------------------------------------------

TYPE_SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1, 9: 4, 10: 8}


def tiff(directories, big=False):
    """A TIFF structure. directories: a list of (entries, sub) where entries is
    a list of (tag, type, values-bytes or int list) and sub names pointers
    ("exif", "gps", "next") to later directories by index."""
    e = ">" if big else "<"
    out = bytearray(b"MM\x00\x2a" if big else b"II\x2a\x00")
    out += struct.pack(e + "I", 8)
    # Lay out directories one after another, values after each.
    offsets = []
    at = 8
    sizes = []
    for entries, links in directories:
        count = len(entries) + sum(1 for k in links if k != "next")
        size = 2 + count * 12 + 4
        extra = 0
        for tag, typ, value in entries:
            n = len(value) if isinstance(value, (bytes, bytearray)) else len(value) * TYPE_SIZES[typ]
            if n > 4:
                extra += n + (n & 1)
        offsets.append(at)
        sizes.append(size + extra)
        at += size + extra
    for index, (entries, links) in enumerate(directories):
        start = offsets[index]
        assert len(out) == start
        items = list(entries)
        pointer_tags = {"exif": 0x8769, "gps": 0x8825, "interop": 0xA005}
        for key, target in links.items():
            if key in pointer_tags:
                items.append((pointer_tags[key], 4, [offsets[target]]))
        items.sort(key=lambda item: item[0])
        value_at = start + 2 + len(items) * 12 + 4
        body = bytearray(struct.pack(e + "H", len(items)))
        values = bytearray()
        for tag, typ, value in items:
            if isinstance(value, (bytes, bytearray)):
                raw = bytes(value)
                count = len(raw) // TYPE_SIZES[typ]
            else:
                fmt = {1: "B", 3: "H", 4: "I", 9: "i", 7: "B"}[typ] if typ not in (5, 10) else None
                if fmt:
                    raw = b"".join(struct.pack(e + fmt, v) for v in value)
                else:
                    raw = b"".join(struct.pack(e + ("II" if typ == 5 else "ii"), *v) for v in value)
                count = len(value)
            if len(raw) <= 4:
                field = raw + b"\x00" * (4 - len(raw))
            else:
                field = struct.pack(e + "I", value_at + len(values))
                values += raw + (b"\x00" if len(raw) & 1 else b"")
            body += struct.pack(e + "HHI", tag, typ, count) + field
        nxt = offsets[links["next"]] if "next" in links else 0
        body += struct.pack(e + "I", nxt)
        out += body + values
    return bytes(out)


def exif_tiff(big=False, orientation=6, thumbnail=None):
    ifd0 = [(0x010F, 2, b"Maker\x00"), (0x0110, 2, b"Model 1\x00"), (0x0112, 3, [orientation]),
            (0x011A, 5, [(72, 1)]), (0x0132, 2, b"2024:05:01 10:20:30\x00")]
    exif = [(0x829A, 5, [(1, 250)]), (0x9003, 2, b"2024:05:01 10:20:30\x00"), (0x9286, 7, b"ASCII\x00\x00\x00hello"),
            (0x927C, 7, b"NIKON\x00\x02\x00\x00\x00MM\x00\x2a"), (0xA002, 4, [640]), (0xA003, 4, [480])]
    gps = [(0x0000, 1, [2, 3, 0, 0]), (0x0001, 2, b"N\x00"), (0x0002, 5, [(52, 1), (30, 1), (1234, 100)]),
           (0x0003, 2, b"E\x00"), (0x0004, 5, [(13, 1), (24, 1), (0, 1)])]
    interop = [(0x0001, 2, b"R98\x00")]
    directories = [(ifd0, {"exif": 1, "gps": 2}), (exif, {"interop": 3}), (gps, {}), (interop, {})]
    if thumbnail is not None:
        directories[0][1]["next"] = 4
        # IFD1's thumbnail offset is patched below once its place is known.
        directories.append(([(0x0103, 3, [6]), (0x0201, 4, [0]), (0x0202, 4, [len(thumbnail)])], {}))
        block = tiff(directories, big)
        e = ">" if big else "<"
        offset = len(block)
        marker = struct.pack(e + "HHI", 0x0201, 4, 1)
        at = block.rindex(marker)
        block = block[:at + 8] + struct.pack(e + "I", offset) + block[at + 12:]
        return block + thumbnail
    return tiff(directories, big)


def jpeg_with_app1(payload, base=None):
    base = base or plain_jpeg()
    segment = b"\xFF\xE1" + struct.pack(">H", len(payload) + 2) + payload
    return base[:2] + segment + base[2:]


def exif_jpeg(big=False, thumbnail=True):
    thumb = plain_jpeg() if thumbnail else None
    return jpeg_with_app1(b"Exif\x00\x00" + exif_tiff(big, 6, thumb))


# --- PNG, APNG, GIF, WebP --------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width=2, height=2, extra=b"", frames=0):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    raw = b"".join(b"\x00" + b"\x80\x20\x10" * width for _ in range(height))
    body = chunk(b"IHDR", ihdr) + extra
    if frames:
        body += chunk(b"acTL", struct.pack(">II", frames, 3))
        seq = 0
        for i in range(frames):
            body += chunk(b"fcTL", struct.pack(">IIIIIHHBB", seq, width, height, 0, 0, 1 + i, 10, 0, 0))
            seq += 1
            if i == 0:
                body += chunk(b"IDAT", zlib.compress(raw))
            else:
                body += chunk(b"fdAT", struct.pack(">I", seq) + zlib.compress(raw))
                seq += 1
    else:
        body += chunk(b"IDAT", zlib.compress(raw))
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IEND", b"")


def gif(frames=2, loop=True, delays=(10, 0)):
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x80, 0, 0))
    out += b"\x00\x00\x00\xff\xff\xff"
    if loop:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", 2) + b"\x00"
    for i in range(frames):
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", delays[i % len(delays)]) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, 2, 2, 0)
        out += b"\x02\x02\x44\x01\x00"
    out += b"\x3B"
    return bytes(out)


def riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) & 1 else b"")


def webp(animated=True, exif=None):
    flags = (0x02 if animated else 0) | (0x08 if exif else 0)
    body = riff_chunk(b"VP8X", struct.pack("<I", flags) + (1).to_bytes(3, "little") + (1).to_bytes(3, "little"))
    vp8l = riff_chunk(b"VP8L", bytes.fromhex("2f000000100710111188fe0700"))
    if animated:
        body += riff_chunk(b"ANIM", struct.pack("<IH", 0, 2))
        for delay in (100, 20):
            header = (0).to_bytes(3, "little") * 2 + (1).to_bytes(3, "little") * 2 + delay.to_bytes(3, "little")
            body += riff_chunk(b"ANMF", header + b"\x00" + vp8l)
    else:
        body += vp8l
    if exif:
        body += riff_chunk(b"EXIF", exif)
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"WEBP" + body


# --- PSD --------------------------------------------------------------------

def psd(width=4, height=3, channels=3, depth=8, mode=3, compression=0, resources=b""):
    out = bytearray(b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, height, width, depth, mode))
    out += struct.pack(">I", 0)  # colour mode data
    out += struct.pack(">I", len(resources)) + resources
    out += struct.pack(">I", 0)  # layers and masks
    out += struct.pack(">H", compression)
    row = width * depth // 8
    if compression == 0:
        for c in range(channels):
            out += bytes((c * 60 + x) & 0xFF for x in range(row)) * height
    else:
        packed = bytes([row - 1]) + bytes(range(row)) if row <= 128 else b""
        out += struct.pack(">H", len(packed)) * (channels * height)
        out += packed * (channels * height)
    return bytes(out)


def psd_resource(ident, data):
    padded = data + (b"\x00" if len(data) & 1 else b"")
    return b"8BIM" + struct.pack(">H", ident) + b"\x00\x00" + struct.pack(">I", len(data)) + padded


# --- ISO media (HEIF) ------------------------------------------------------

def box(kind, data):
    return struct.pack(">I", 8 + len(data)) + kind + data


def full_box(kind, version, flags, data):
    return box(kind, bytes([version]) + flags.to_bytes(3, "big") + data)


def heif_with_items(hevc_config, exif=b"", xmp=b""):
    """A HEIF file: one hvc1 item (id 1) and Exif and XMP items, each in one
    extent of the mdat box."""
    payload = b"\x00\x00\x00\x04" + b"\x26\x01\xaf\x00"
    exif_item = struct.pack(">I", 6) + b"Exif\x00\x00" + exif if exif else b""
    items = [(1, b"hvc1", payload, b"")]
    if exif_item:
        items.append((2, b"Exif", exif_item, b""))
    if xmp:
        items.append((3, b"mime", xmp, b"application/rdf+xml\x00"))
    infe = b"".join(full_box(b"infe", 2, 0, struct.pack(">HH", i, 0) + t + b"\x00" + ct) for i, t, _, ct in items)
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", len(items)) + infe)
    ispe = full_box(b"ispe", 0, 0, struct.pack(">II", 16, 12))
    ipco = box(b"ipco", box(b"hvcC", hevc_config) + ispe)
    ipma = full_box(b"ipma", 0, 0, struct.pack(">IHB", 1, 1, 2) + bytes([0x81, 0x02]))
    iprp = box(b"iprp", ipco + ipma)
    refs = full_box(b"iref", 0, 0, box(b"cdsc", struct.pack(">HHH", 2, 1, 1))) if exif_item else b""
    hdlr = full_box(b"hdlr", 0, 0, b"\x00" * 4 + b"pict" + b"\x00" * 12 + b"\x00")
    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", 1))
    ftyp = box(b"ftyp", b"heic" + b"\x00\x00\x00\x00" + b"mif1heic")

    def build(mdat_start):
        locations = b""
        at = mdat_start + 8
        for item_id, _, data, _ in items:
            locations += struct.pack(">HHHII", item_id, 0, 1, at, len(data))
            at += len(data)
        iloc = full_box(b"iloc", 0, 0, bytes([0x44, 0x00]) + struct.pack(">H", len(items)) + locations)
        meta = full_box(b"meta", 0, 0, hdlr + pitm + iloc + iinf + iprp + refs)
        return ftyp + meta

    head = build(0)
    head = build(len(head))
    return head + box(b"mdat", b"".join(data for _, _, data, _ in items))


def hvcc_from(heic):
    at = heic.find(b"hvcC")
    size = struct.unpack(">I", heic[at - 4:at])[0]
    return heic[at + 4:at - 4 + size]


XMP = (b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">'
       b'<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description '
       b'xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:GPSLatitude="52,30.5N" '
       b'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq>'
       b'</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
IPTC = b"\x1c\x01\x5a\x00\x03\x1b%G" + b"\x1c\x02\x78\x00\x05Hello" + b"\x1c\x02\x5a\x00\x04Oslo"


def broken(data):
    """Cut short, and a length near the start turned huge."""
    cut = data[: max(1, len(data) // 2)]
    spoiled = bytearray(data)
    for at in range(8, min(len(spoiled), 64), 9):
        spoiled[at] = 0xFF
    return [cut, bytes(spoiled)]


def with_selector(selector, data):
    return bytes([selector]) + data


def progressive_jpeg():
    return tool_output(["convert", "-size", "16x16", "gradient:red-blue", "-strip", "-interlace", "JPEG",
                        "-quality", "50"], ".jpg")


def bmp(width=4, height=3, bits=24, header=40, palette=b"", masks=b""):
    stride = (width * bits + 31) // 32 * 4
    pixels = bytes((i * 37) & 0xFF for i in range(stride * abs(height)))
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, 3 if masks else 0, len(pixels), 0, 0,
                       len(palette) // 4, 0) + masks
    info += b"\x00" * (header - len(info))
    offset = 14 + header + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def image_source_qt_seeds(jpeg):
    # The selector's low bit: 0 JPEG, 1 BMP; the next bit picks the bound.
    palette = bytes(b for i in range(256) for b in (i, 255 - i, i // 2, 0))
    masks = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    seeds = [(0, jpeg), (2, progressive_jpeg()), (1, bmp()), (3, bmp(5, -4)),
             (1, bmp(6, 5, bits=8, palette=palette)), (1, bmp(4, 4, bits=32, header=56, masks=masks)),
             (3, bmp(4, 4, bits=32, header=108, masks=masks))]
    for i, (selector, data) in enumerate(seeds):
        write("image_source_qt", "%02d" % i, with_selector(selector, data))
        for j, bad in enumerate(broken(data)):
            write("image_source_qt", "%02d-broken%d" % (i, j), with_selector(selector, bad))


def tiff_directory_seeds(exif_le, exif_be, looped):
    with_thumbnail = exif_tiff(False, 1, b"\xFF\xD8\xFF\xD9")
    dng = tiff([([(0xC612, 1, [1, 4, 0, 0])], {})], True)
    # Pages linked by next pointers, the last one pointing back at the first.
    chained = tiff([([(0x0100, 3, [4])], {"next": 1}), ([(0x0100, 3, [2])], {"next": 0})])
    # A count far beyond the data.
    huge = bytearray(tiff([([(0x0112, 3, [1])], {})]))
    huge[8:10] = struct.pack("<H", 0xFFFF)
    for i, data in enumerate([exif_le, exif_be, with_thumbnail, dng, looped, chained, bytes(huge)]):
        write("tiff_directory", "%02d" % i, data)
        for j, bad in enumerate(broken(data)):
            write("tiff_directory", "%02d-broken%d" % (i, j), bad)


def main():
    jpeg = plain_jpeg()
    image_source_qt_seeds(jpeg)
    heic = plain_heic()
    exif_le = exif_tiff(False, 6, plain_jpeg())
    exif_be = exif_tiff(True, 3)
    exif_jpeg_le = exif_jpeg(False, True)
    exif_jpeg_be = exif_jpeg(True, False)
    png_exif = png(extra=chunk(b"eXIf", exif_be))
    apng = png(frames=3)
    webp_anim = webp(True, exif_be)
    webp_still = webp(False)
    animated_gif = gif()
    psd_raw = psd()
    psd_rle = psd(compression=1, resources=psd_resource(0x0404, IPTC))
    psd_grey16 = psd(width=2, height=2, channels=1, depth=16, mode=1)
    heif_meta = heif_with_items(hvcc_from(heic), exif_be, XMP)
    svg = (b'<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" '
           b'viewBox="0 0 40 30"><rect x="2" y="2" width="20" height="10" fill="red"/></svg>')

    # content_type: the selector picks the extension ("", jpg, tif, nef, ...).
    for i, data in enumerate([jpeg, apng, animated_gif, webp_anim, psd_raw, heic, exif_le, exif_be, svg,
                              b"BM" + b"\x00" * 12 + struct.pack("<I", 40) + b"\x00" * 40,
                              b"FUJIFILMCCD-RAW 0201", b"IIRO\x08\x00\x00\x00", b"\x00\x00\x00\x18ftypcrx "]):
        write("content_type", "%02d" % i, with_selector(i % 12, data))
    write("content_type", "dng", with_selector(5, tiff([([(0xC612, 1, [1, 4, 0, 0]), (0x0112, 3, [1])], {})])))

    for i, (selector, data) in enumerate([(0, exif_jpeg_le), (0, exif_jpeg_be), (1, png_exif), (2, webp_anim),
                                          (3, exif_le), (3, exif_be), (6, heic)]):
        write("exif_orientation", "%02d" % i, with_selector(selector, data))
        for j, bad in enumerate(broken(data)):
            write("exif_orientation", "%02d-broken%d" % (i, j), with_selector(selector, bad))

    for i, data in enumerate([exif_le, exif_be, tiff([([(0xC612, 1, [1, 4, 0, 0])], {})], True)]):
        write("exif_block", "%02d" % i, with_selector(i, data))
        for j, bad in enumerate(broken(data)):
            write("exif_block", "%02d-broken%d" % (i, j), with_selector(i, bad))
    looped = tiff([([(0x0112, 3, [1])], {"exif": 1}), ([(0x9003, 2, b"x\x00")], {"exif": 0})])
    write("exif_block", "loop", with_selector(0, looped))
    tiff_directory_seeds(exif_le, exif_be, looped)

    for i, (selector, data) in enumerate([(0, animated_gif), (0, gif(1, False)), (1, apng), (1, png()),
                                          (2, webp_anim), (2, webp_still)]):
        write("animation_frames", "%02d" % i, with_selector(selector, data))
        write("animation_frames", "%02d-broken" % i, with_selector(selector, broken(data)[0]))

    for i, data in enumerate([psd_raw, psd_rle, psd_grey16, psd(width=3, height=2, channels=4, mode=4)]):
        write("image_source_psd", "%02d" % i, with_selector(i, data))
        for j, bad in enumerate(broken(data)):
            write("image_source_psd", "%02d-broken%d" % (i, j), with_selector(i, bad))

    for i, data in enumerate([heic, heif_meta]):
        write("heif_structure", "%02d" % i, data)
        for j, bad in enumerate(broken(data)):
            write("heif_structure", "%02d-broken%d" % (i, j), bad)

    settings = {"format": 1, "values": {
        "mouseWheelMode": ["string", "zoom"], "videoVolume": ["double", 0.5], "slideshowInterval": ["int", 4],
        "big": ["int", "9007199254740993"], "odd": ["double", "nan"], "blob": ["data", "AAEC"],
        "infoPanelShown": ["bool", True],
        "recentFolders": ["array", [["dict", {"path": ["string", "/home/a/Photos"]}],
                                    ["dict", {"path": ["string", "/media/b"], "missingSince": ["double", 7.0e8]}]]],
    }}
    defaults = json.dumps(settings).encode()
    write("defaults_store", "00", defaults)
    write("defaults_store", "01-wrong-types", json.dumps({"format": 1, "values": {
        "a": ["int", 1e300], "b": ["bool"], "c": ["dict", {"x": ["array", [["int", "x"]]]}]}}).encode())
    write("defaults_store", "02-other-format", b'{"format": 2, "values": {}}')
    write("defaults_store", "03-cut", defaults[: len(defaults) // 2])

    write("recent_folders", "00", defaults)
    write("recent_folders", "01-odd-entries", json.dumps({"format": 1, "values": {"recentFolders": ["array", [
        ["dict", {"path": ["string", "relative/path"]}], ["string", "/not/a/dict"],
        ["dict", {"path": ["string", "/far"], "missingSince": ["double", 1e300]}],
        ["dict", {"path": ["string", "/when"], "missingSince": ["string", "yesterday"]}],
        ["dict", {"path": ["int", 7]}]] + [["dict", {"path": ["string", "/f%d" % i]}] for i in range(12)]]}}).encode())

    write("svg_image", "00", svg)
    write("svg_image", "01-unsized", b'<svg xmlns="http://www.w3.org/2000/svg"><circle cx="5" cy="5" r="4"/></svg>')
    write("svg_image", "02-units", b'<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="50%" '
                                   b'viewBox="0 0 10 20"><rect width="3" height="3"/></svg>')
    write("svg_image", "03-huge", b'<svg xmlns="http://www.w3.org/2000/svg" width="1e9" height="1"/>')
    write("svg_image", "04-cut", svg[: len(svg) // 2])

    uuid = "67c8770b-44f1-410a-ab9a-f9b5446f13ee"
    windows = [{"id": uuid, "folderPath": "/home/a/Photos", "fileName": "b.jpg",
                "frame": {"x": 10, "y": 20, "width": 800, "height": 600}, "lastUsed": 7.5e8},
               {"id": "{" + uuid.replace("6", "7") + "}", "folderPath": "/media/c"}]
    write("window_entry", "00", json.dumps(windows).encode())
    write("window_entry", "01-odd", json.dumps([
        {"id": "nope", "folderPath": "/x"}, {"id": uuid, "folderPath": ""}, 7,
        {"id": uuid, "folderPath": "/y", "frame": {"x": 1, "y": 1, "width": -5, "height": 3}, "lastUsed": 1e300},
        {"id": uuid, "folderPath": "/z", "fileName": 5, "lastUsed": "today"}]).encode())
    write("window_entry", "02-not-a-list", b'{"id": 1}')

    heif_xmp_only = heif_with_items(hvcc_from(heic), b"", XMP)
    for i, data in enumerate([heic, heif_meta, heif_xmp_only]):
        write("iso_media", "%02d" % i, data)
        write("iso_media", "%02d-broken" % i, broken(data)[1])
        write("heif_metadata_patch", "%02d-small" % i, with_selector(0x21, data))
        write("heif_metadata_patch", "%02d-large" % i, with_selector(0xFF, data))
        write("heif_metadata_patch", "%02d-broken" % i, with_selector(0x35, broken(data)[1]))

    xmp_jpeg = jpeg_with_app1(b"http://ns.adobe.com/xap/1.0/\x00" + XMP, exif_jpeg_le)
    photoshop = b"Photoshop 3.0\x00" + psd_resource(0x0404, IPTC) + psd_resource(0x0409, b"thumb")
    full_jpeg = jpeg_with_app1(photoshop, xmp_jpeg)
    full_jpeg = full_jpeg[:2] + b"\xFF\xFE\x00\x07hello" + full_jpeg[2:] + b"trailing data"
    for i, data in enumerate([exif_jpeg_le, exif_jpeg_be, full_jpeg, jpeg]):
        write("jpeg_thumbnail_stripper", "%02d" % i, data)
        write("jpeg_metadata_rewrite", "%02d" % i, with_selector(i, data))
        for j, bad in enumerate(broken(data)):
            write("jpeg_thumbnail_stripper", "%02d-broken%d" % (i, j), bad)
            write("jpeg_metadata_rewrite", "%02d-broken%d" % (i, j), with_selector(i, bad))
    sos = jpeg.index(b"\xFF\xDA")
    scan = sos + 2 + struct.unpack(">H", jpeg[sos + 2:sos + 4])[0]
    # Fill bytes before a marker and a restart marker inside the coded data.
    filled = jpeg[:2] + b"\xFF\xFF" + jpeg[2:scan + 1] + b"\xFF\xD0" + jpeg[scan + 1:]
    for i, data in enumerate([exif_jpeg_le, exif_jpeg_be, full_jpeg, jpeg, filled]):
        write("jpeg_segments", "%02d" % i, data)
        for j, bad in enumerate(broken(data)):
            write("jpeg_segments", "%02d-broken%d" % (i, j), bad)

    # photo_metadata_blocks: the selector picks the type (jpeg, png, webp, tiff, psd, heic, ...).
    png_full = png(extra=chunk(b"eXIf", exif_be) + chunk(b"iTXt", b"XML:com.adobe.xmp\x00\x00\x00\x00\x00" + XMP) +
                   chunk(b"sRGB", b"\x00"))
    for i, (selector, data) in enumerate([(0, full_jpeg), (1, png_full), (2, webp_anim), (3, exif_le), (4, psd_rle),
                                          (5, heif_meta), (8, b"FUJIFILMCCD-RAW 0201" + b"\x00" * 64 + exif_jpeg_le)]):
        write("photo_metadata_blocks", "%02d" % i, with_selector(selector, data))
        write("photo_metadata_blocks", "%02d-broken" % i, with_selector(selector, broken(data)[1]))

    records = {"jpeg": {"ignores": 1, "madeDefault": False, "lastOfferedSession": 3},
               "heic": {"ignores": 0, "madeDefault": True}}
    write("default_offer_record", "00", json.dumps(records).encode())
    write("default_offer_record", "01-odd", json.dumps({
        "png": {"ignores": 1.5, "madeDefault": False}, "gif": {"ignores": 1e300, "madeDefault": True},
        "webp": {"ignores": 9007199254740993, "madeDefault": True, "lastOfferedSession": None},
        "tiff": {"madeDefault": "yes"}, "psd": []}).encode())

    signature = base64.b64encode(bytes(range(64))).decode()
    feed = {"version": "1.4.10", "releaseNotes": "https://example.org/notes/1.4.10",
            "download": "https://example.org/Glimra-1.4.10.AppImage", "length": 98765432, "signature": signature}
    write("update_feed", "00", json.dumps(feed).encode())
    write("update_feed", "01-local", json.dumps(dict(feed, download="http://localhost:8080/g",
                                                     releaseNotes="javascript:alert(1)")).encode())
    write("update_feed", "02-bad", json.dumps(dict(feed, version="1..2", length=1e300,
                                                   signature=signature[:-4])).encode())
    write("update_feed", "03-cut", json.dumps(feed).encode()[:40])
    desktop_and_request_seeds()


def desktop_and_request_seeds():
    """Seeds of the desktop entry, default application, launch request and salt file targets."""
    user_list = (b"[Default Applications]\nimage/png=other.desktop;glimra.desktop;\nimage/heif = viewer.desktop\n"
                 b"\n# kept as it is\n[Added Associations]\nimage/jpeg=glimra.desktop;\n"
                 b"[Removed Associations]\nimage/heic=glimra.desktop;other.desktop;\n")
    crlf_list = b"[Default Applications]\r\nIMAGE/HEIC=other.desktop\r\n[Default Applications]\r\nimage/png="
    desktop = (b"[Desktop Entry]\nType=Application\nName=Glimra\nName[de]=Glimra \xff\nExec=glimra %F\n"
               b"MimeType=image/png;image/jpeg;image/heif;\n")
    hidden = b"[Desktop Entry]\nHidden=true\nMimeType=image/png;\n"
    for i, data in enumerate([user_list, crlf_list, desktop, hidden, b"no group=1\n[\n]=x\n=;;\n[Default Applications]"]):
        write("desktop_entry_file", "%02d" % i, with_selector(i * 7, data))

    system = b"[Default Applications]\nimage/heif=other.desktop;\n"
    other = b"[Desktop Entry]\nName=Other\nMimeType=image/heic;image/png\n"
    viewer = b"[Desktop Entry]\nName=Viewer\nMimeType=image/png;\n"
    mime_sets = [
        [user_list, crlf_list, system, b"", desktop, other, viewer],
        [b"", b"", system, b"[Added Associations]\nimage/heif=viewer.desktop\n", desktop, other, viewer],
        [b"[Default Applications]\nimage/heif=gone.desktop;\n", b"[Default Applications]\nimage/heic=viewer.desktop",
         b"", b"", hidden, other, b"[Desktop Entry]\nHidden=true\n"],
        [user_list],
    ]
    for i, parts in enumerate(mime_sets):
        write("mime_apps", "%02d" % i, b"\0".join(parts))

    for i, data in enumerate([b'{"paths":["/home/u/Pictures/a.jpg","/home/u/b c.png"]}\n', b'{"paths":[]}\n',
                              b'{"paths":["rel.jpg",5,"/x/../y/./z.heic","/a\\u0000b"]}\n',
                              b'{"paths":"/a.jpg"}\n', b'{"paths":["/a.jpg"']):
        write("open_request", "%02d" % i, data)

    for i, data in enumerate([b'{"salt":"0123456789abcdef"}', b'{"salt":5}', b'{}', b'["salt"]', b'{"salt":"ab']):
        write("file_secret_store", "%02d" % i, data)


if __name__ == "__main__":
    sys.exit(main())
