#!/usr/bin/env python3
"""Reader time on names built to collide, against random names of the same
length and count, for two commits side by side.

Writes four inputs: a JSON object whose member names all share one FNV-1a
32-bit value (16 pairs of colliding 5-byte blocks chained, 2^16 names of
80 bytes), one with random names of that length; an HTML tag whose attribute
names all share one MurmurHash3 value (so one home slot in a table of any
size; 8 bytes each, the second block solved for from the first), one with
random names. Builds the reader library of BASE and of the work tree in
Release into build-flood/, links bench/name_flood.cpp to each, and prints the
best of RUNS reader times in seconds.

Usage: python3 bench/name_flood.py [--base main] [--names 65536] [--runs 3]
"""

import argparse
import os
import random
import shutil
import string
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
M32 = 0xFFFFFFFF
ALPHABET = (string.ascii_lowercase + string.digits).encode()


def fnv_step(h, block):
    for c in block:
        h = ((h ^ c) * 16777619) & M32
    return h


def fnv_colliding_names(pairs, rnd):
    """2^pairs names with one FNV-1a value: from each state, two 5-byte blocks
    that lead to the same next state (found by the birthday bound)."""
    h, chosen = 2166136261, []
    for _ in range(pairs):
        seen = {}
        while True:
            block = bytes(rnd.choice(ALPHABET) for _ in range(5))
            nxt = fnv_step(h, block)
            other = seen.setdefault(nxt, block)
            if other != block:
                chosen.append((other, block))
                h = nxt
                break
    names = []
    for bits in range(1 << pairs):
        names.append(b"".join(chosen[i][(bits >> i) & 1] for i in range(pairs)))
    return names


def rotl(x, r):
    return ((x << r) | (x >> (32 - r))) & M32


def rotr(x, r):
    return ((x >> r) | (x << (32 - r))) & M32


C1, C2, C3 = 0xCC9E2D51, 0x1B873593, 0xE6546B64


def murmur_block(h, k):
    k = (rotl((k * C1) & M32, 15) * C2) & M32
    return (rotl(h ^ k, 13) * 5 + C3) & M32


def murmur_colliding_names(count):
    """8-byte names whose MurmurHash3 (seed 0) states after both blocks are
    equal: the second block undoes the first block's difference. Bytes that
    end an attribute name (and a few others) are avoided."""
    target = 0x5EED5EED
    inv1, inv2, inv5 = pow(C1, -1, 1 << 32), pow(C2, -1, 1 << 32), pow(5, -1, 1 << 32)
    u = rotr(((target - C3) * inv5) & M32, 13)  # h1 ^ mixed second block
    bad = set(range(0x21)) | set(b"/>=\"'<&")
    names, n = [], 0
    while len(names) < count:
        first = bytes(string.ascii_lowercase.encode()[(n // 26**i) % 26] for i in range(4))
        n += 1
        h1 = murmur_block(0, int.from_bytes(first, "little"))
        k2 = (rotr(((u ^ h1) * inv2) & M32, 15) * inv1) & M32
        second = k2.to_bytes(4, "little")
        assert murmur_block(h1, k2) == target
        if not bad.intersection(second):
            names.append(first + second)
    return names


def random_names(count, length, rnd):
    names = set()
    while len(names) < count:
        names.add(bytes(rnd.choice(ALPHABET) for _ in range(length)))
    return sorted(names, key=lambda _: rnd.random())


def json_object(names):
    return b"{" + b",".join(b'"' + n + b'":0' for n in names) + b"}"


def html_tag(names):
    return b"<div " + b" ".join(names) + b"></div>"


def build(source, folder):
    """Release build of the reader library of `source`, and name_flood linked to it."""
    subprocess.run(["cmake", "-S", source, "-B", folder, "-DCMAKE_BUILD_TYPE=Release", "-DSCRAPER_BENCH=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "-j", "8", "--target", "scraper"], check=True,
                   stdout=subprocess.DEVNULL)
    program = os.path.join(folder, "name_flood")
    subprocess.run(["g++", "-std=c++20", "-O2", "-I", os.path.join(source, "src"),
                    os.path.join(ROOT, "bench", "name_flood.cpp"), os.path.join(folder, "libscraper.a"),
                    "-lcurl", "-lssl", "-lcrypto", "-o", program], check=True)
    return program


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", default="main", help="commit to compare with the work tree")
    parser.add_argument("--names", type=int, default=65536, help="a power of two")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    pairs = args.names.bit_length() - 1
    if args.names != 1 << pairs:
        sys.exit("--names must be a power of two")

    out = os.path.join(ROOT, "build-flood")
    base_src = os.path.join(out, "base-src")
    shutil.rmtree(base_src, ignore_errors=True)
    os.makedirs(base_src)
    archive = subprocess.run(["git", "-C", ROOT, "archive", args.base], check=True, stdout=subprocess.PIPE).stdout
    subprocess.run(["tar", "-x", "-C", base_src], input=archive, check=True)
    base = build(base_src, os.path.join(out, "base"))
    head = build(ROOT, os.path.join(out, "head"))

    rnd = random.Random(1)
    inputs = []
    colliding = fnv_colliding_names(pairs, rnd)
    inputs.append(("json", "FNV-1a colliding", json_object(colliding)))
    inputs.append(("json", "random", json_object(random_names(len(colliding), len(colliding[0]), rnd))))
    colliding = murmur_colliding_names(args.names)
    inputs.append(("html", "MurmurHash3 colliding", html_tag(colliding)))
    inputs.append(("html", "random", html_tag(random_names(len(colliding), len(colliding[0]), rnd))))

    work = tempfile.mkdtemp(prefix="name-flood-")
    print(f"| reader | {args.names} names | MB | {args.base} s | work tree s |")
    print("|---|---|---|---|---|")
    for kind, what, data in inputs:
        path = os.path.join(work, f"{kind}-{what.split()[0]}.txt")
        with open(path, "wb") as f:
            f.write(data)
        times = [subprocess.run([p, kind, path, str(args.runs)], check=True, stdout=subprocess.PIPE,
                                text=True).stdout.strip() for p in (base, head)]
        print(f"| {kind} | {what} | {len(data) / 1e6:.2f} | {times[0]} | {times[1]} |", flush=True)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
