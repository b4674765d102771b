"""Small documents with known words for the capture matrix: plain text, HTML,
a hand-written PDF (Helvetica, no other tool needed) and a Qt Designer form."""

from xml.sax.saxutils import escape

# Fifteen words over four lines: lines close together, a hyphenated word and
# an apostrophe word among them.
LINES = [
    "market river pencil animal",
    "well-known garden don't silver",
    "harbor lantern meadow velvet",
    "quartz orchid tunnel",
]
WORDS = [w for line in LINES for w in line.split()]

# German words with umlauts and sharp s, over three lines, with their English
# glosses for a German-English glossary.
GERMAN = [
    ("Häuser", "houses"), ("Brücke", "bridge"), ("schön", "beautiful"), ("Äpfel", "apples"),
    ("müssen", "must"), ("Straße", "street"), ("Tür", "door"), ("Käse", "cheese"),
    ("Mädchen", "girl"), ("über", "over"), ("grün", "green"), ("Öl", "oil"),
]
GERMAN_LINES = [" ".join(w for w, _ in GERMAN[i:i + 4]) for i in range(0, len(GERMAN), 4)]
GERMAN_WORDS = [w for w, _ in GERMAN]


def write_text(path, indent="", lines=LINES):
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(indent + line + "\n" for line in lines))


def write_html(path):
    body = "".join("<p>%s</p>\n" % line for line in LINES)
    with open(path, "w", encoding="utf-8") as f:
        f.write("<!doctype html><html><head><meta charset='utf-8'><title>words</title>"
                "<style>body{font:18px 'DejaVu Sans',sans-serif;margin:24px;background:#fff;color:#222}"
                "p{margin:0 0 4px 0}</style></head><body>\n" + body + "</body></html>\n")


def write_pdf(path, size=16, leading=22):
    """A one-page PDF (A6 landscape) showing LINES in Helvetica."""
    width, height = 420, 298
    stream = ["BT", "/F1 %d Tf" % size, "%d TL" % leading, "30 %d Td" % (height - 50)]
    for line in LINES:
        stream.append("(%s) Tj T*" % line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)"))
    stream.append("ET")
    content = "\n".join(stream).encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources << /Font << /F1 4 0 R >> >> "
         "/Contents 5 0 R >>" % (width, height)).encode(),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


def write_designer_form(path, pitch=18):
    """A Qt Designer form: a plain QWidget with one QLabel per line of LINES,
    pitch pixels apart, so that the form editor's grid dots (every 10 pixels)
    lie under and between the lines."""
    labels = "".join(
        '  <widget class="QLabel" name="line%d">\n'
        '   <property name="geometry"><rect><x>10</x><y>%d</y><width>220</width><height>%d</height></rect>'
        '</property>\n'
        '   <property name="text"><string>%s</string></property>\n'
        '  </widget>\n' % (i + 1, 10 + i * pitch, pitch, escape(line))
        for i, line in enumerate(LINES))
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>Words</class>\n'
                ' <widget class="QWidget" name="Words">\n'
                '  <property name="geometry"><rect><x>0</x><y>0</y><width>230</width>'
                '<height>%d</height></rect></property>\n'
                '  <property name="windowTitle"><string>Words</string></property>\n%s'
                ' </widget>\n <resources/>\n <connections/>\n</ui>\n' % (20 + len(LINES) * pitch, labels))
