#!/usr/bin/env python3
"""Draws every picture and icon of assets/images/.

The icons are written as SVG directly. The pictures are drawn as SVG scenes too and then turned into
PNG or JPEG by the small Qt program in rasterize/, built on demand, so that the whole set comes from
this one file. Run it from anywhere; it needs python3, cmake, ninja and the Qt 6 development packages.

    python3 tools/assets/make_images.py [--build-dir DIR]
"""

import argparse
import os
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
IMAGES = ROOT / "assets" / "images"
FONTS = ROOT / "assets" / "fonts"

VIOLET = "#8555F9"
VIOLET_DEEP = "#5B2DC9"
VIOLET_PALE = "#EEE8FE"
VIOLET_SOFT = "#C9B6FC"
GREY_BLUE = "#8E99B7"
GREY_BLUE_DARK = "#6A779A"
TITLE = "Marvessa"
TITLE_FONT = 'font-family="Montserrat" font-weight="700"'


def svg(width, height, body, view_box=None):
    box = view_box or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{width}" height="{height}" viewBox="{box}">\n{body}</svg>\n')


# --- Line icons, 24 x 24 ----------------------------------------------------------------------

ICON_SHAPES = {
    "home": '<path d="M3 10.5 12 3l9 7.5"/>'
            '<path d="M5 9v11a1 1 0 0 0 1 1h4v-6h4v6h4a1 1 0 0 0 1-1V9"/>',
    "cart": '<path d="M2 3h2.6l2.3 11.1a1.6 1.6 0 0 0 1.6 1.3h9a1.6 1.6 0 0 0 1.5-1.1L21 7H5.4"/>'
            '<circle cx="9.5" cy="20" r="1.5"/><circle cx="17" cy="20" r="1.5"/>',
    "course": '<path d="M2 9l10-5 10 5-10 5z"/>'
              '<path d="M6 11.2V16c0 1.7 2.7 3 6 3s6-1.3 6-3v-4.8"/><path d="M22 9v6"/>',
    "account": '<circle cx="12" cy="12" r="10"/><circle cx="12" cy="10" r="3.5"/>'
               '<path d="M5.8 19c1.4-2.4 3.6-3.6 6.2-3.6s4.8 1.2 6.2 3.6"/>',
    "key": '<circle cx="7.5" cy="16.5" r="4.5"/><path d="M10.7 13.3 20.5 3.5"/>'
           '<path d="M17 7l2.5 2.5"/><path d="M14.5 9.5l2 2"/>',
    "person": '<circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/>',
    "signout": '<path d="M10 3H5.5A2.5 2.5 0 0 0 3 5.5v13A2.5 2.5 0 0 0 5.5 21H10"/>'
               '<path d="M15 7l5 5-5 5"/><path d="M20 12H9"/>',
    "filter": '<path d="M3 6h11M18 6h3M3 12h3M10 12h11M3 18h9M16 18h5"/>'
              '<circle cx="16" cy="6" r="2"/><circle cx="8" cy="12" r="2"/><circle cx="14" cy="18" r="2"/>',
}

# File name, shape, colour. The screens tint the icons themselves; the file colour is what a
# viewer without tinting shows.
ICONS = [
    (f"icon_{tab}_{state}.svg", tab, colour)
    for tab in ("home", "cart", "course", "account")
    for state, colour in (("active", VIOLET), ("inactive", GREY_BLUE))
] + [
    ("icon_key.svg", "key", GREY_BLUE_DARK),
    ("icon_person.svg", "person", GREY_BLUE_DARK),
    ("icon_signout.svg", "signout", GREY_BLUE_DARK),
    ("filter_icon.svg", "filter", GREY_BLUE_DARK),
]


def icon(shape, colour):
    body = (f'<g fill="none" stroke="{colour}" stroke-width="1.8" stroke-linecap="round" '
            f'stroke-linejoin="round">{ICON_SHAPES[shape]}</g>\n')
    return svg(24, 24, body)


# --- The mark: the program icon's violet rounded square with a white open book -----------------

def mark(x, y, size, gradient_id="markFill"):
    """The mark drawn on a 256 grid, placed at (x, y) with the given edge length."""
    scale = size / 256
    return (
        f'<defs><linearGradient id="{gradient_id}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="#8A5BF9"/><stop offset="1" stop-color="{VIOLET_DEEP}"/>'
        f'</linearGradient></defs>\n'
        f'<g transform="translate({x} {y}) scale({scale:.5f})">'
        f'<rect width="256" height="256" rx="38" fill="url(#{gradient_id})"/>'
        f'<path fill="#FFFFFF" d="M40 81 124 60V172L40 184Z M132 60 216 81V184L132 172Z"/></g>\n'
    )


def person_silhouette(size, background, figure):
    head = size * 0.19
    return (f'<rect width="{size}" height="{size}" fill="{background}"/>'
            f'<circle cx="{size / 2}" cy="{size * 0.39}" r="{head}" fill="{figure}"/>'
            f'<path fill="{figure}" d="M{size * 0.16} {size} C{size * 0.16} {size * 0.72} '
            f'{size * 0.32} {size * 0.62} {size / 2} {size * 0.62} S{size * 0.84} {size * 0.72} '
            f'{size * 0.84} {size}Z"/>\n')


# --- Pictures ----------------------------------------------------------------------------------

def splash():
    # Shown scaled to cover the window: a landscape window keeps only the middle band of this
    # portrait picture (about 660 to 1260 for 16:9), so mark and title stay inside it and the
    # bottom of that band is left clear for the spinner.
    body = (
        f'<rect width="1080" height="1920" fill="{VIOLET}"/>'
        '<circle cx="1010" cy="260" r="420" fill="#FFFFFF" fill-opacity="0.06"/>'
        '<circle cx="40" cy="1680" r="360" fill="#FFFFFF" fill-opacity="0.06"/>'
        '<circle cx="180" cy="420" r="90" fill="#FFFFFF" fill-opacity="0.05"/>'
        '<rect x="406" y="666" width="268" height="268" rx="48" fill="#FFFFFF" fill-opacity="0.22"/>'
        + mark(420, 680, 240)
        + f'<text x="540" y="1090" text-anchor="middle" {TITLE_FONT} font-size="112" '
          f'fill="#FFFFFF">{TITLE}</text>\n'
    )
    return svg(1080, 1920, body)


def logo():
    body = mark(20, 20, 200) + (
        f'<text x="244" y="147" {TITLE_FONT} font-size="76" fill="{VIOLET}">{TITLE}</text>\n')
    return svg(640, 240, body)


def course_fallback():
    # Shown cropped to cover cards of about 3:2, so the motif stays in the middle.
    body = (
        f'<rect width="640" height="360" fill="{VIOLET_PALE}"/>'
        f'<circle cx="560" cy="40" r="120" fill="{VIOLET_SOFT}" fill-opacity="0.35"/>'
        f'<circle cx="70" cy="330" r="100" fill="{VIOLET_SOFT}" fill-opacity="0.35"/>'
        f'<g transform="translate(160 20) scale(1.25)">'
        f'<path fill="{VIOLET_SOFT}" d="M40 81 124 60V172L40 184Z M132 60 216 81V184L132 172Z"/>'
        f'<path fill="none" stroke="{VIOLET}" stroke-width="6" stroke-linecap="round" '
        f'd="M62 100 104 90M62 124 104 114M62 148 104 138M154 90 196 100M154 114 196 124M154 138 196 148"/>'
        f'</g>\n')
    return svg(640, 360, body)


def class_fallback():
    body = (
        '<rect width="640" height="360" fill="#E8EEFD"/>'
        '<circle cx="580" cy="320" r="130" fill="#B9CBFA" fill-opacity="0.35"/>'
        '<circle cx="60" cy="30" r="110" fill="#B9CBFA" fill-opacity="0.35"/>'
        '<rect x="212" y="96" width="216" height="140" rx="14" fill="#B9CBFA"/>'
        '<rect x="226" y="110" width="188" height="112" rx="6" fill="#FFFFFF"/>'
        f'<path fill="{VIOLET}" d="M302 138v56l48-28z"/>'
        '<path fill="none" stroke="#7E97E6" stroke-width="10" stroke-linecap="round" '
        'd="M320 236v28M280 268h80"/>\n')
    return svg(640, 360, body)


def sign_in_picture():
    body = (
        f'<circle cx="140" cy="140" r="136" fill="{VIOLET_PALE}"/>'
        f'<path fill="none" stroke="{VIOLET_DEEP}" stroke-width="18" stroke-linecap="round" '
        f'd="M98 128V100a42 42 0 0 1 84 0v28"/>'
        f'<rect x="76" y="122" width="128" height="100" rx="18" fill="{VIOLET}"/>'
        '<circle cx="140" cy="162" r="14" fill="#FFFFFF"/>'
        '<path fill="#FFFFFF" d="M133 168h14l4 30h-22z"/>'
        f'<circle cx="226" cy="70" r="8" fill="{VIOLET_SOFT}"/><circle cx="52" cy="96" r="6" fill="{VIOLET_SOFT}"/>\n')
    return svg(280, 280, body)


def quiz_picture():
    gold = "#F6B93B"
    gold_dark = "#D9941E"
    body = (
        f'<circle cx="240" cy="240" r="230" fill="{VIOLET_PALE}"/>'
        f'<path fill="none" stroke="{gold_dark}" stroke-width="16" '
        'd="M150 150h-36c0 60 30 92 70 96M330 150h36c0 60-30 92-70 96"/>'
        f'<path fill="{gold}" d="M146 118h188v64c0 62-42 104-94 104s-94-42-94-104z"/>'
        f'<path fill="{gold_dark}" d="M222 282h36v52h-36z"/>'
        f'<rect x="170" y="330" width="140" height="24" rx="6" fill="{gold}"/>'
        f'<rect x="150" y="350" width="180" height="34" rx="8" fill="{VIOLET}"/>'
        '<path fill="#FFFFFF" d="M240 146l13 27 29 4-21 20 5 29-26-14-26 14 5-29-21-20 29-4z"/>'
        f'<circle cx="92" cy="110" r="10" fill="{VIOLET}"/><circle cx="396" cy="96" r="8" fill="#6FDC43"/>'
        '<circle cx="410" cy="300" r="10" fill="#D7598F"/><circle cx="76" cy="318" r="8" fill="#6FDC43"/>'
        f'<rect x="370" y="190" width="18" height="18" rx="3" fill="{VIOLET_SOFT}" transform="rotate(30 379 199)"/>'
        '<rect x="96" y="210" width="16" height="16" rx="3" fill="#D7598F" transform="rotate(20 104 218)"/>\n')
    return svg(480, 480, body)


def verdict_picture(fill, sign):
    return svg(150, 150, (
        f'<circle cx="75" cy="75" r="72" fill="{fill}"/>'
        f'<path fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round" '
        f'stroke-linejoin="round" d="{sign}"/>\n'))


# File name, scene, width, height.
PICTURES = [
    ("Splash.png", splash, 1080, 1920),
    ("logo.png", logo, 640, 240),
    ("fcimg.png", course_fallback, 640, 360),
    ("fcimg_class.png", class_fallback, 640, 360),
    ("profile.jpg", lambda: svg(256, 256, person_silhouette(256, "#D5DBE8", "#FFFFFF")), 256, 256),
    ("person_placeholder.png", lambda: svg(256, 256, person_silhouette(256, "#EEF0F5", "#B7C0D6")), 256, 256),
    ("signin_img.png", sign_in_picture, 280, 280),
    ("quiz.png", quiz_picture, 480, 480),
    ("quiz_correct.png", lambda: verdict_picture("#43B649", "M44 78l22 22 42-46"), 150, 150),
    ("quiz_wrong.png", lambda: verdict_picture("#F0413A", "M50 50l50 50M100 50l-50 50"), 150, 150),
]

# Read while the program starts, before its first frame: written with at most 256 colours, which
# decode four times as fast (only rare edge shades of the flat picture change, by a few levels).
PALETTE_PICTURES = {"Splash.png"}


def build_rasterizer(build_dir):
    source = pathlib.Path(__file__).resolve().parent / "rasterize"
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir], check=True, stdout=subprocess.DEVNULL)
    return pathlib.Path(build_dir) / "rasterize"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", help="where to build the rasterizer (default: a temporary folder)")
    args = parser.parse_args()

    IMAGES.mkdir(parents=True, exist_ok=True)
    for name, shape, colour in ICONS:
        (IMAGES / name).write_text(icon(shape, colour))

    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, XDG_RUNTIME_DIR=scratch)
        rasterize = build_rasterizer(args.build_dir or pathlib.Path(scratch) / "build")
        for name, scene, width, height in PICTURES:
            scene_file = pathlib.Path(scratch) / (name + ".svg")
            scene_file.write_text(scene())
            extra = ["--palette"] if name in PALETTE_PICTURES else []
            subprocess.run([rasterize, FONTS, scene_file, IMAGES / name, str(width), str(height), *extra],
                           check=True, env=env)

    for path in sorted(IMAGES.iterdir()):
        print(f"{path.stat().st_size:>8}  {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
