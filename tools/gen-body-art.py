#!/usr/bin/env python3
"""Writes the sample hero art of content/: one PNG picture per element, resource
id (-1, 1 and 2) and art root (Equip/ for everyone, EquipF/ for the female art
of everything but weapons and shields), a sample hero skeleton whose page
holds the -1 pictures of a knight, and their entries in content/catalog.json
(label "bodyart"). The pictures are soft shapes whose colour and size follow
from the name, so the same run always writes the same bytes.

    python3 tools/gen-body-art.py [content-folder]
"""
import hashlib
import json
import math
import os
import struct
import sys
import zlib

MALE = "Assets/Art/Characters/Equip/"
FEMALE = "Assets/Art/Characters/EquipF/"
HERO = "Assets/Art/Characters/Hero/"
IDS = (-1, 1, 2)

TAOZHUANG = "taozhuang/{0}/"
WUQI = "wuqi/{1}/"
# (slot, attachment pattern, art sub-folder or None, equipment), as the body
# element table names them.
ROWS = [
    ("Slot_tou/mianbu", "tou=mianbu={0}", "mianbu/", False),
    ("Slot_tou/huawen", "tou=huawen={0}", "huawen/", False),
    ("Slot_tou/zui", "tou=zui={0}", "zui/", False),
    ("Slot_tou/bizi", "tou=bizi={0}", "bizi/", False),
    ("Slot_tou/yan", "tou=yan={0}", "yan/", False),
    ("Slot_tou/mao_q", "tou=mao_q={0}", TAOZHUANG, False),
    ("Slot_tou/mao_h", "tou=mao_h={0}", TAOZHUANG, False),
    ("Slot_shen/ditu", "shen=ditu={0}", "ditu/", False),
    ("Slot_shen/yifu", "shen=yifu={0}", TAOZHUANG, False),
    ("Slot_shen/yifuzs", "shen=yifuzs={0}", "ditu/", False),
    ("Slot_q_shou/shou/ditu", "q_shou=shou=ditu={0}", "ditu/", False),
    ("Slot_q_shou/shou/yifu", "q_shou=shou=yifu={0}", TAOZHUANG, False),
    ("Slot_h_shou/shou/ditu", "h_shou=shou=ditu={0}", "ditu/", False),
    ("Slot_h_shou/shou/yifu", "h_shou=shou=yifu={0}", TAOZHUANG, False),
    ("touying", "touying", None, False),
    ("Slot_q_jiao/jiao/ditu", "q_jiao=jiao=ditu={0}", "ditu/", False),
    ("Slot_q_jiao/jiao/kuzi", "h_jiao=jiao=kuzi={0}", TAOZHUANG, False),
    ("q_jiao=jiao=kuzi=-1", "q_jiao=jiao=kuzi={0}", TAOZHUANG, False),
    ("q_jiao=jiao=kuzi=-2", "q_jiao=jiao=kuzi={0}", TAOZHUANG, False),
    ("Slot_h_jiao/jiao/ditu", "h_jiao=jiao=ditu={0}", "ditu/", False),
    ("Slot_h_jiao/jiao/kuzi", "h_jiao=jiao=kuzi={0}", TAOZHUANG, False),
    ("Slot_q_shou/wuqi", "wuqi={1}={0}", WUQI, True),
    ("Slot_h_shou/wuqi", "wuqi={1}={0}_h", WUQI, True),
    ("Slot_h_shou/wuqi2", "wuqi={1}={0}_h", WUQI, True),
    ("Slot_h_shou/wuqi", "wuqi={1}={0}", WUQI, True),
    ("Slot_h_shou/wuqi2", "wuqi={1}={0}", WUQI, True),
    ("Slot_q_shou/dunpai", "wuqi={1}={0}", WUQI, True),
    ("Slot_h_shou/dunpai", "wuqi={1}={0}_h", WUQI, True),
    ("Slot_q_shou/dunpai", "wuqi=3={0}", "wuqi/3/", True),
    ("Slot_q_gongjian", "wuqi={1}={0}_j", WUQI, True),
    ("Slot_q_shou/gong", "wuqi={1}={0}_x", WUQI, True),
    ("Slot_h_shou/gong", "wuqi={1}={0}_g", WUQI, True),
]
PROFESSIONS = range(1, 9)
# The sample hero is a knight: its weapon rows are the shield and the blade.
KNIGHT = 1
KNIGHT_WEAPON_SLOTS = {("Slot_q_shou/dunpai", "wuqi={1}={0}"), ("Slot_h_shou/wuqi", "wuqi={1}={0}_h")}


def fmt(pattern, res_id, prof):
    return pattern.replace("{0}", str(res_id)).replace("{1}", str(prof))


def png(width, height, rgba_rows):
    raw = b"".join(b"\x00" + row for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def shape(name):
    """Size and rows of the picture of `name`: a soft disc with a lighter rim."""
    digest = hashlib.sha256(name.encode()).digest()
    width = 24 + digest[0] % 40
    height = 24 + digest[1] % 40
    colour = (60 + digest[2] % 180, 60 + digest[3] % 180, 60 + digest[4] % 180)
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            d = math.hypot((x - cx) / (width / 2.0), (y - cy) / (height / 2.0))
            alpha = max(0.0, min(1.0, (0.95 - d) * 8.0))
            shade = 0.7 + 0.3 * d
            row += bytes(min(255, int(c * shade)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return width, height, rows


def pictures():
    """Every (address, attachment name) the sample art holds, in a fixed order."""
    out = {}
    for slot, pattern, folder, equipment in ROWS:
        profs = PROFESSIONS if "{1}" in pattern or (folder and "{1}" in folder) else [KNIGHT]
        roots = [MALE] if equipment else [MALE, FEMALE]
        for root in roots:
            for prof in profs:
                for res_id in IDS:
                    name = fmt(pattern, res_id, prof)
                    address = root + (fmt(folder, res_id, prof) if folder else "") + name + ".png"
                    out[address] = name
    return sorted(out.items())


def hero(content):
    """The knight's skeleton: one slot per distinct slot name, its -1 attachments
    on one page packed in rows."""
    entries = []
    for slot, pattern, folder, equipment in ROWS:
        if equipment and (slot, pattern) not in KNIGHT_WEAPON_SLOTS:
            continue
        name = fmt(pattern, -1, KNIGHT)
        if (slot, name) not in entries:
            entries.append((slot, name))
    regions, placed = [], {}
    x = y = row_height = 0
    page_width = 256
    for _, name in entries:
        if name in placed:
            continue
        w, h, rows = shape(name)
        if x + w > page_width:
            x, y, row_height = 0, y + row_height + 2, 0
        placed[name] = (x, y, w, h, rows)
        regions.append({"name": name, "x": x, "y": y, "width": w, "height": h})
        x += w + 2
        row_height = max(row_height, h)
    page_height = 1
    while page_height < y + row_height:
        page_height *= 2
    page = [bytearray(page_width * 4) for _ in range(page_height)]
    for name, (px, py, w, h, rows) in placed.items():
        for r in range(h):
            page[py + r][px * 4:(px + w) * 4] = rows[r]
    slots, seen = [], set()
    for slot, name in entries:
        if slot in seen:
            continue
        seen.add(slot)
        slots.append({"name": slot, "bone": "root", "attachment": name})
    # Preview animations, the default weapon skin "wuqi" and the weapon skin
    # of id 1, "wuqu=1", which shows the shield's picture in the weapon hand.
    data = {
        "bones": [{"name": "root"}],
        "animations": [{"name": "idle", "duration": 1.0}, {"name": "attack", "duration": 0.5},
                       {"name": "win", "duration": 1.2}],
        "slots": slots,
        "pages": [{"name": "hero", "png": HERO + "hero.png", "regions": regions}],
        "skins": [{"name": "default",
                   "attachments": [{"slot": slot, "name": name} for slot, name in entries]},
                  {"name": "wuqi",
                   "attachments": [{"slot": "Slot_h_shou/wuqi", "name": "wuqi=1=-1_h"},
                                   {"slot": "Slot_q_shou/dunpai", "name": "wuqi=1=-1"}]},
                  {"name": "wuqu=1",
                   "attachments": [{"slot": "Slot_h_shou/wuqi", "name": "wuqi=1=-1_h", "region": "wuqi=1=-1"}]}],
    }
    write(content, HERO + "hero.png", png(page_width, page_height, [bytes(r) for r in page]))
    write(content, HERO + "hero.json", (json.dumps(data, indent=1) + "\n").encode())
    return [HERO + "hero.png", HERO + "hero.json"]


def write(content, address, data):
    path = os.path.join(content, address)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    addresses = []
    for address, name in pictures():
        w, h, rows = shape(name)
        write(content, address, png(w, h, rows))
        addresses.append(address)
    addresses += hero(content)
    catalog_path = os.path.join(content, "catalog.json")
    with open(catalog_path) as f:
        catalog = json.load(f)
    kept = [a for a in catalog["assets"] if "bodyart" not in a.get("labels", [])]
    kept += [{"address": a, "labels": ["bodyart"]} for a in addresses]
    lines = ",\n".join("    " + json.dumps(a, ensure_ascii=False) for a in kept)
    # Keys beside the asset list (the remote catalog's place) are kept as they stand.
    head = "".join(f"  {json.dumps(k)}: {json.dumps(v)},\n" for k, v in catalog.items() if k != "assets")
    with open(catalog_path, "w") as f:
        f.write('{\n' + head + '  "assets": [\n' + lines + "\n  ]\n}\n")
    print(f"{len(addresses)} body art files written")


if __name__ == "__main__":
    main()
