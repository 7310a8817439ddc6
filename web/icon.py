"""The page's icon, drawn here: four of the game's cards (pink, green, blue, yellow) as
rounded squares on the cream board colour, inside the middle 60 % so that a launcher's
round or squircle mask (maskable icons keep the middle 80 %) never cuts a card."""
import struct
import zlib

CREAM = (247, 242, 232)
CARDS = [(0xF6, 0x70, 0xA2), (0x7B, 0xDC, 0x5D), (0x6E, 0xCC, 0xFF), (0xFF, 0xCE, 0x37)]


def pixels(size: int) -> bytes:
    rows = []
    inner = size * 0.6
    gap = inner * 0.08
    card = (inner - gap) / 2
    radius = card * 0.22
    left = (size - inner) / 2
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            colour = CREAM
            cx, cy = x + 0.5 - left, y + 0.5 - left
            for i, c in enumerate(CARDS):
                ox, oy = (i % 2) * (card + gap), (i // 2) * (card + gap)
                dx = max(ox + radius - cx, 0, cx - (ox + card - radius))
                dy = max(oy + radius - cy, 0, cy - (oy + card - radius))
                if ox <= cx <= ox + card and oy <= cy <= oy + card and dx * dx + dy * dy <= radius * radius:
                    colour = c
            row += bytes(colour)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size: int) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(size), 9))
            + chunk(b"IEND", b""))
