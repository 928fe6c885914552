#!/usr/bin/env python3
"""Writes the sample sound of content/: short combat bursts (22,050 Hz mono,
16-bit PCM WAV) under Assets/ResourcesAb/Audio/Combat/ and two music loops
under Assets/ResourcesAb/Audio/Music/, with their entries in
content/catalog.json (label "audio"). Each burst is a decaying tone whose pitch
and length follow from its name, so the same run always writes the same bytes.

    python3 tools/gen-audio.py [content-folder]
"""
import hashlib
import json
import math
import os
import struct
import sys

RATE = 22050
COMBAT = "Assets/ResourcesAb/Audio/Combat/"
MUSIC = "Assets/ResourcesAb/Audio/Music/"
# Timeline and buff sounds, then the hit, be-hit and die sounds of the
# character view configs.
BURSTS = ["Sword_Hit", "Sword_Die", "buff_attack_up", "hero_hit", "hero_behit", "hero_die", "menu_click"]
LOOPS = ["field_theme", "panel_theme"]


def wav(samples):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def seed(name):
    return int.from_bytes(hashlib.sha256(name.encode()).digest()[:4], "little")


def burst(name):
    s = seed(name)
    pitch = 220 + s % 660
    seconds = 0.1 + (s >> 10) % 30 / 100.0
    count = int(RATE * seconds)
    return [int(12000 * math.exp(-6.0 * i / count) * math.sin(2 * math.pi * pitch * i / RATE)) for i in range(count)]


def loop(name):
    s = seed(name)
    base = 110 + s % 110
    count = RATE * 2
    return [int(6000 * (math.sin(2 * math.pi * base * i / RATE) + 0.5 * math.sin(2 * math.pi * base * 1.5 * i / RATE)))
            for i in range(count)]


def write(content, address, data):
    path = os.path.join(content, address)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    addresses = []
    for name in BURSTS:
        address = COMBAT + name + ".wav"
        write(content, address, wav(burst(name)))
        addresses.append(address)
    for name in LOOPS:
        address = MUSIC + name + ".wav"
        write(content, address, wav(loop(name)))
        addresses.append(address)
    catalog_path = os.path.join(content, "catalog.json")
    with open(catalog_path) as f:
        catalog = json.load(f)
    kept = [a for a in catalog["assets"] if "audio" not in a.get("labels", [])]
    kept += [{"address": a, "labels": ["audio"]} for a in addresses]
    head = ""
    if "remote" in catalog:
        head = '  "remote": ' + json.dumps(catalog["remote"], ensure_ascii=False) + ",\n"
    lines = ",\n".join("    " + json.dumps(a, ensure_ascii=False) for a in kept)
    with open(catalog_path, "w") as f:
        f.write("{\n" + head + '  "assets": [\n' + lines + "\n  ]\n}\n")
    print(f"{len(addresses)} sound files written")


if __name__ == "__main__":
    main()
