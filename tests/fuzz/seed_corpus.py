#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: every JSON file of the fake backend's data, and
every object and list inside it, one compact document per file (named by its digest, so
repeated sub-objects are written once).

usage: seed_corpus.py DATA_DIR OUT_DIR
"""
import hashlib
import json
import pathlib
import shutil
import sys


def structured(value):
    """The value and every object or list nested in it."""
    if isinstance(value, (dict, list)):
        yield value
        for child in value.values() if isinstance(value, dict) else value:
            yield from structured(child)


def main():
    data_dir, out_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    shutil.rmtree(out_dir, ignore_errors=True)
    out_dir.mkdir(parents=True)
    seeds = set()
    for path in sorted(data_dir.glob("*.json")):
        with path.open(encoding="utf-8") as f:
            document = json.load(f)
        for value in structured(document):
            seeds.add(json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode())
    for seed in seeds:
        (out_dir / (hashlib.sha1(seed).hexdigest() + ".json")).write_bytes(seed)
    print(f"{len(seeds)} seeds in {out_dir}")


if __name__ == "__main__":
    main()
