#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets that read what outside programs and files give:

  fuzz_video_lookup     what the fake backend's stand-in of the lookup program prints (its JSON
                        description of a video, its error lines) and the video addresses lessons
                        carry in the fake backend's data;
  fuzz_payment_reports  files of kept payment reports, one report for each payment method the
                        fake backend lists, as the client writes them.

usage: stand_in_seeds.py FAKE_YT_DLP DATA_DIR OUT_DIR  (OUT_DIR/<target>/ gets the seeds)
"""
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile


def write_seeds(folder, seeds):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for seed in seeds:
        (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
    print(f"{len(seeds)} seeds in {folder}")


def lookup_outputs(program):
    """The stand-in's answers: a description, an unavailable video, an id it refuses, bad options."""
    outputs = set()
    with tempfile.TemporaryDirectory() as home:
        settings = pathlib.Path(home) / "settings.json"
        settings.write_text(json.dumps({"root_url": "http://127.0.0.1:8080"}))
        env = dict(os.environ, VELMORA_SETTINGS=str(settings))
        base = ["--ignore-config", "--no-playlist", "--no-warnings", "--skip-download", "--dump-single-json"]
        for arguments in (base + ["--", "dQw4w9WgXcQ"], base + ["--", "gone-video1"], base + ["--", "not an id"],
                          ["--no-such-option", "--", "dQw4w9WgXcQ"]):
            done = subprocess.run([program, *arguments], env=env, capture_output=True, timeout=30)
            for stream in (done.stdout, done.stderr):
                if stream.strip():
                    outputs.add(stream)
    description = next(o for o in outputs if o.lstrip().startswith(b"{"))
    # One format alone, and a description without its formats, as smaller starting points.
    parsed = json.loads(description)
    for chosen in parsed["formats"][:1] + parsed["formats"][-1:]:
        outputs.add(json.dumps(dict(parsed, formats=[chosen])).encode())
    outputs.add(json.dumps({k: v for k, v in parsed.items() if k != "formats"}).encode())
    return outputs


def video_addresses(data_dir):
    """Every video address or id the fake backend's data gives a lesson."""
    found = set()
    for path in sorted(data_dir.glob("*.json")):
        for match in re.finditer(rb'"(?:video_url|trailer_link|url)"\s*:\s*"([^"]+)"', path.read_bytes()):
            found.add(match.group(1))
    return found | {b"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=1", b"youtu.be/dQw4w9WgXcQ",
                    b"https://youtube.com/shorts/dQw4w9WgXcQ", b"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ"}


def report_files(data_dir):
    """A file of kept reports as the client writes it, for each method the fake lists, and all of them."""
    methods = [g["method"] for g in json.loads((data_dir / "payment_gateways.json").read_text())]
    reports = {}
    for n, method in enumerate(methods):
        response = {"tracking_id": f"TRK{n:04d}", "payment_id": f"pay_{n:08d}", "amount": 19.99 + n,
                    "status": "succeeded"}
        reports[f"{1734480000000 + n:015d}-{n + 1:06d}"] = json.dumps(
            {"method": method, "response": json.dumps(response), "user_id": "4"})
    files = {json.dumps(dict([item]), indent=4).encode() for item in reports.items()}
    files.add(json.dumps(reports, indent=4).encode())
    files.add(b"")
    return files


def main():
    program, data_dir, out_dir = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    write_seeds(out_dir / "fuzz_video_lookup", lookup_outputs(program) | video_addresses(data_dir))
    write_seeds(out_dir / "fuzz_payment_reports", report_files(data_dir))


if __name__ == "__main__":
    main()
