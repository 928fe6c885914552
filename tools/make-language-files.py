#!/usr/bin/env python3
"""Writes the sample language files, content/Assets/Config/Localization/text_{id}.bytes.

A language file is a flat run of Protocol Buffers fields: field 1 holds a key,
field 2 the text of the key before it, both UTF-8. The output depends only on
the tables below, so running this again reproduces the files byte for byte.
"""
import pathlib
import sys

FONT = "Assets/ResourcesAb/Fonts/DejaVuSans.ttf"

LANGUAGES = {
    "en": [
        ("FontPath", FONT),
        ("Label_Title", "Sample Battle"),
        ("Label_Start", "Start"),
        ("Label_Settings", "Settings"),
        ("Label_Language", "Language: English"),
        ("Label_Confirm", "OK"),
        ("Label_Cancel", "Cancel"),
    ],
    "zh": [
        ("FontPath", FONT),
        ("Label_Title", "示例战斗"),
        ("Label_Start", "开始"),
        ("Label_Settings", "设置"),
        ("Label_Language", "语言：中文"),
        ("Label_Confirm", "确定"),
        ("Label_Cancel", "取消"),
    ],
}


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def field(number, text):
    data = text.encode("utf-8")
    return varint(number << 3 | 2) + varint(len(data)) + data


def encode(entries):
    return b"".join(field(1, key) + field(2, text) for key, text in entries)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "content")
    folder = root / "Assets" / "Config" / "Localization"
    folder.mkdir(parents=True, exist_ok=True)
    for language, entries in LANGUAGES.items():
        (folder / f"text_{language}.bytes").write_bytes(encode(entries))


if __name__ == "__main__":
    main()
