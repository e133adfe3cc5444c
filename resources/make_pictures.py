#!/usr/bin/env python3
"""Writes the window's button pictures (44 x 45 SVG, one per button state and look), the
About box logo, the application icon (SVG, and the desktop's 256 px PNG in dist/) and
pictures.qrc. Run it after changing a drawing."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")

DEVICE = """
<rect x="7" y="29" width="30" height="11" rx="1.5" fill="#3a4a5c" stroke="#1c2530"/>
<rect x="10" y="32" width="3" height="2" fill="#6fdc6f"/>
<rect x="15" y="32" width="3" height="2" fill="#f0c040"/>
<rect x="22" y="35" width="12" height="2" fill="#8fa3b8"/>
"""

DRAWINGS = {
    "search": """
<circle cx="18" cy="18" r="10" fill="#cfe8ff" stroke="#202020" stroke-width="3"/>
<line x1="25" y1="25" x2="36" y2="37" stroke="#202020" stroke-width="5" stroke-linecap="round"/>
""",
    "searching": """
<circle cx="16" cy="18" r="10" fill="#cfe8ff" stroke="#202020" stroke-width="3"/>
<line x1="23" y1="25" x2="32" y2="35" stroke="#202020" stroke-width="5" stroke-linecap="round"/>
<circle cx="32" cy="12" r="8" fill="#d42020" stroke="#801010"/>
<rect x="28.5" y="8" width="2.5" height="8" fill="#ffffff"/>
<rect x="33" y="8" width="2.5" height="8" fill="#ffffff"/>
""",
    "connect": """
<rect x="4" y="13" width="13" height="13" fill="#202020"/>
<rect x="27" y="13" width="13" height="13" fill="#202020"/>
<line x1="17" y1="19.5" x2="27" y2="19.5" stroke="#202020" stroke-width="2.5"/>
""",
    "connected": """
<rect x="4" y="13" width="13" height="13" fill="#1a9a2a"/>
<rect x="27" y="13" width="13" height="13" fill="#1a9a2a"/>
<line x1="17" y1="19.5" x2="27" y2="19.5" stroke="#1a9a2a" stroke-width="2.5"/>
""",
    "load": DEVICE + """
<path d="M22 4 L31 14 L25.5 14 L25.5 27 L18.5 27 L18.5 14 L13 14 Z" fill="#22a832" stroke="#0d5a16"/>
""",
    "save": DEVICE + """
<path d="M22 28 L31 18 L25.5 18 L25.5 4 L18.5 4 L18.5 18 L13 18 Z" fill="#d42020" stroke="#7a1010"/>
""",
    "firmup": DEVICE + """
<path d="M14 27 L22 18 L18.5 18 L18.5 4 L9.5 4 L9.5 18 L6 18 Z" fill="#d42020" stroke="#7a1010"/>
<rect x="13" y="6" width="2.4" height="7" fill="#ffffff"/>
<rect x="13" y="14.5" width="2.4" height="2.4" fill="#ffffff"/>
<path d="M27 6 L38 20" stroke="#707070" stroke-width="3" stroke-linecap="round"/>
<circle cx="27" cy="6" r="3.5" fill="none" stroke="#707070" stroke-width="2"/>
<path d="M38 6 L28 22" stroke="#a06020" stroke-width="3" stroke-linecap="round"/>
""",
    "info": DEVICE + """
<circle cx="22" cy="7" r="3.5" fill="#1840c8"/>
<path d="M17 13 L25 13 L25 24 L28 24 L28 27 L16 27 L16 24 L19 24 L19 16 L17 16 Z" fill="#1840c8"/>
""",
    "loadfile": DEVICE + """
<path d="M4 8 L14 8 L17 11 L30 11 L30 26 L4 26 Z" fill="#f2c230" stroke="#8a6a10"/>
<path d="M34 4 L41 12 L37 12 L37 24 L31 24 L31 12 L27 12 Z" fill="#22a832" stroke="#0d5a16"/>
""",
    "savefile": DEVICE + """
<rect x="4" y="3" width="22" height="22" rx="1" fill="#2850a0" stroke="#102040"/>
<rect x="8" y="3" width="14" height="8" fill="#e0e0e0"/>
<rect x="8" y="15" width="14" height="10" fill="#ffffff"/>
<path d="M34 27 L41 19 L37 19 L37 4 L31 4 L31 19 L27 19 Z" fill="#d42020" stroke="#7a1010"/>
""",
}

FACE = {
    "normal": ('#ece9e4', '#ffffff', '#808080', 0),
    "pressed": ('#dcd8d0', '#808080', '#ffffff', 1),
    "disabled": ('#ece9e4', '#ffffff', '#808080', 0),
}


def gray(match):
    value = match.group(0)
    r, g, b = (int(value[i:i + 2], 16) for i in (1, 3, 5))
    y = int(0.3 * r + 0.59 * g + 0.11 * b)
    y = 140 + y * 100 // 255  # washed out, as a disabled picture is
    return "#%02x%02x%02x" % (y, y, y)


def picture(name, state):
    face, light, dark, shift = FACE[state]
    body = DRAWINGS[name]
    if state == "disabled":
        body = re.sub(r"#[0-9a-fA-F]{6}", gray, body)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="44" height="45" viewBox="0 0 44 45">
<rect x="0" y="0" width="44" height="45" fill="{face}"/>
<path d="M0.5 44.5 L0.5 0.5 L43.5 0.5" fill="none" stroke="{light}"/>
<path d="M0.5 44.5 L43.5 44.5 L43.5 0.5" fill="none" stroke="{dark}"/>
<g transform="translate({shift},{shift + 1})">{body}</g>
</svg>
"""


LOGO = """<svg xmlns="http://www.w3.org/2000/svg" width="182" height="62" viewBox="0 0 182 62">
<rect width="182" height="62" fill="#ffffff"/>
<rect x="6" y="8" width="46" height="46" rx="8" fill="#1f4f8f"/>
<path d="M16 40 L29 18 L42 40 Z" fill="#ffffff"/>
<circle cx="29" cy="33" r="4" fill="#1f4f8f"/>
<text x="60" y="32" font-family="sans-serif" font-size="22" font-weight="bold" fill="#1f4f8f">Vektaro</text>
<text x="61" y="49" font-family="sans-serif" font-size="11" fill="#404040">device servers</text>
</svg>
"""

# The application icon on a 32 x 32 grid: a device with an arrow above it. The same
# shapes give the SVG (the window's icon and the desktop's scalable icon) and the desktop's PNG.
ICON_SHAPES = [
    ("rect", (1, 1, 30, 30, 5), "#1f4f8f"),
    ("rect", (5, 18, 22, 8, 1), "#d0dcea"),
    ("rect", (8, 20, 3, 2, 0), "#22a832"),
    ("path", ((16, 4), (23, 12), (19, 12), (19, 16), (13, 16), (13, 12), (9, 12)), "#f2c230"),
]
ICON_PNG_SIZE = 256
ICON_PNG = os.path.join(HERE, "..", "dist", "icon-256.png")


def icon_svg():
    rows = []
    for kind, shape, fill in ICON_SHAPES:
        if kind == "rect":
            x, y, w, h, rx = shape
            corner = f' rx="{rx}"' if rx else ""
            rows.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{corner} fill="{fill}"/>')
        else:
            points = " L".join(f"{x} {y}" for x, y in shape)
            rows.append(f'<path d="M{points} Z" fill="{fill}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n' +
            "\n".join(rows) + "\n</svg>\n")


def covers(kind, shape, x, y):
    """Whether the point (x, y) of the 32 x 32 grid lies inside the shape."""
    if kind == "rect":
        left, top, w, h, r = shape
        if not (left <= x < left + w and top <= y < top + h):
            return False
        cx = min(max(x, left + r), left + w - r)  # nearest point of the inner rectangle
        cy = min(max(y, top + r), top + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    inside = False
    for (x1, y1), (x2, y2) in zip(shape, shape[1:] + shape[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def icon_png(size, samples=4):
    """The icon drawn at size x size pixels, each pixel the mean of samples x samples points."""
    import struct
    import zlib
    colours = [tuple(int(fill[i:i + 2], 16) for i in (1, 3, 5)) for _, _, fill in ICON_SHAPES]
    scale = 32 / size
    rows = bytearray()
    for py in range(size):
        rows.append(0)  # no filter
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    for (kind, shape, _), colour in zip(reversed(ICON_SHAPES), reversed(colours)):
                        if covers(kind, shape, x, y):
                            acc[0] += colour[0]
                            acc[1] += colour[1]
                            acc[2] += colour[2]
                            acc[3] += 1
                            break
            n = acc[3]
            # Colour is averaged over the covered points only, alpha over all of them.
            rows += bytes((acc[0] // n, acc[1] // n, acc[2] // n) if n else (0, 0, 0))
            rows.append(255 * n // (samples * samples))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    files = []
    for name in DRAWINGS:
        states = ["normal", "pressed"] if name in ("loadfile", "savefile", "connected") else \
            ["normal", "pressed", "disabled"]
        if name == "connected":
            states = ["normal"]
        for state in states:
            file = f"{name}_{state}.svg"
            with open(os.path.join(OUT, file), "w") as f:
                f.write(picture(name, state))
            files.append(file)
    for file, text in (("logo.svg", LOGO), ("icon.svg", icon_svg())):
        with open(os.path.join(OUT, file), "w") as f:
            f.write(text)
        files.append(file)
    with open(os.path.join(HERE, "pictures.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n")
        for file in files:
            f.write(f"  <file alias=\"{file}\">pictures/{file}</file>\n")
        f.write("</qresource>\n</RCC>\n")
    with open(ICON_PNG, "wb") as f:
        f.write(icon_png(ICON_PNG_SIZE))


if __name__ == "__main__":
    main()
