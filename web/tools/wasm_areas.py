#!/usr/bin/env python3
"""The browser build's wasm by source area: code bytes (raw and gzip) of the functions of each area, and the
data section. Needs a build that keeps function names (-DHOOPSTACK_WEB_FUNCTION_NAMES=ON).

    web/tools/wasm_areas.py build-web-names/site/hoopstack.wasm [TOP]    (TOP: also list the largest functions)
"""
import collections
import subprocess
import sys
import zlib


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def name_at(data, i):
    length, i = leb(data, i)
    return data[i:i + length].decode("utf8", "replace"), i + length


def sections(data):
    found = collections.defaultdict(list)
    i = 8
    while i < len(data):
        kind = data[i]
        size, i = leb(data, i + 1)
        found[kind].append((i, size))
        i += size
    return found


def imported_functions(data, found):
    count = 0
    for start, _ in found.get(2, []):
        n, i = leb(data, start)
        for _ in range(n):
            _, i = name_at(data, i)
            _, i = name_at(data, i)
            kind = data[i]
            i += 1
            if kind == 0:
                _, i = leb(data, i)
                count += 1
            elif kind == 1:  # table: element type, limits
                flags, i = leb(data, i + 1)
                _, i = leb(data, i)
                if flags & 1:
                    _, i = leb(data, i)
            elif kind == 2:  # memory: limits
                flags, i = leb(data, i)
                _, i = leb(data, i)
                if flags & 1:
                    _, i = leb(data, i)
            elif kind == 3:  # global: type, mutability
                i += 2
            elif kind == 4:  # tag
                _, i = leb(data, i + 1)
    return count


def function_names(data, found):
    names = {}
    for start, size in found.get(0, []):
        title, i = name_at(data, start)
        if title != "name":
            continue
        while i < start + size:
            sub = data[i]
            length, i = leb(data, i + 1)
            if sub == 1:
                n, j = leb(data, i)
                for _ in range(n):
                    index, j = leb(data, j)
                    names[index], j = name_at(data, j)
            i += length
    return names


def area(name):
    if "nlohmann" in name:
        return "json (nlohmann)"
    if any(word in name for word in ("stream", "locale", "ctype", "num_put", "num_get", "codecvt", "money",
                                     "time_put", "time_get", "messages<", "collate", "basic_ios")):
        return "iostream, locale"
    if "filesystem" in name:
        return "filesystem"
    if "__function::" in name:
        return "std::function thunks"
    if name.startswith("engine::") or name.startswith("void engine::") or " engine::" in name[:80]:
        return "engine"
    if name.startswith("std::") or " std::" in name[:40]:
        return "std containers, strings"
    if "::" in name or (name[:1].isupper() and not name.isupper()) or name.startswith("hoopstack"):
        return "game, app"
    return "libc, runtime"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    data = open(sys.argv[1], "rb").read()
    found = sections(data)
    if 10 not in found:
        sys.exit(f"{sys.argv[1]}: no code section")
    imports = imported_functions(data, found)
    names = function_names(data, found)
    if not names:
        sys.exit(f"{sys.argv[1]}: no function names (build with -DHOOPSTACK_WEB_FUNCTION_NAMES=ON)")
    start, _ = found[10][0]
    count, i = leb(data, start)
    bodies = []
    for index in range(count):
        size, i = leb(data, i)
        bodies.append((names.get(index + imports, "?"), data[i:i + size]))
        i += size
    demangled = subprocess.run(["c++filt"], input="\n".join(n for n, _ in bodies), capture_output=True,
                               text=True, check=True).stdout.split("\n")
    code = collections.defaultdict(bytearray)
    for (_, body), name in zip(bodies, demangled):
        code[area(name)] += body
    kib = lambda n: f"{n / 1024:9.1f}"
    print(f"{'area':26}{'raw KiB':>9}{'gzip':>9}")
    for key, body in sorted(code.items(), key=lambda kv: -len(kv[1])):
        print(f"{key:26}{kib(len(body))}{kib(len(zlib.compress(bytes(body), 9)))}")
    all_code = b"".join(bytes(b) for b in code.values())
    print(f"{'code, all':26}{kib(len(all_code))}{kib(len(zlib.compress(all_code, 9)))}")
    data_bytes = b"".join(data[s:s + n] for s, n in found.get(11, []))
    print(f"{'data section':26}{kib(len(data_bytes))}{kib(len(zlib.compress(data_bytes, 9)))}")
    if len(sys.argv) == 3:
        largest = sorted(((len(body), name) for (_, body), name in zip(bodies, demangled)), reverse=True)
        for size, name in largest[:int(sys.argv[2])]:
            print(f"{size:8} {name[:140]}")


if __name__ == "__main__":
    main()
