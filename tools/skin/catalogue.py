"""The skin images: numeric ID, size, frame layout and bit depth of each file."""
from dataclasses import dataclass

FILM_FRAMES = 128


@dataclass(frozen=True)
class Image:
    id: int
    width: int
    height: int
    layout: str        # "single", "film", "stack2", "stack3", "side3"
    bit_depth: int

    @property
    def frame(self):
        """Size (w, h) of one frame or state."""
        if self.layout == "film":
            return (self.height, self.height)
        if self.layout == "stack2":
            return (self.width, self.height // 2)
        if self.layout == "stack3":
            return (self.width, self.height // 3)
        if self.layout == "side3":
            return (self.width // 3, self.height)
        return (self.width, self.height)


def _film(id_, frame, bit_depth=16):
    return Image(id_, FILM_FRAMES * frame, frame, "film", bit_depth)


IMAGES = [
    Image(2000, 512, 480, "single", 8),
    Image(2001, 464, 364, "single", 8),
    Image(2006, 80, 50, "stack2", 8),
    Image(2008, 36, 24, "side3", 8),
    Image(2011, 14, 14, "single", 8),
    Image(2012, 82, 14, "single", 8),
    Image(2014, 44, 32, "stack2", 8),
    Image(2015, 44, 32, "stack2", 8),
    Image(2016, 44, 32, "stack2", 8),
    Image(2017, 66, 32, "stack2", 8),
    Image(2018, 44, 48, "stack3", 8),
    Image(2019, 44, 48, "stack3", 8),
    _film(2020, 45),
    _film(2021, 42),
    _film(2022, 25),
    _film(2023, 25),
    _film(2046, 25, bit_depth=8),
    _film(2026, 25),
    _film(2027, 25),
    _film(2028, 25),
    _film(2034, 25),
    _film(2043, 25),
    _film(2044, 37),
    _film(2045, 30),
    _film(2047, 40),
    _film(2048, 40),
    Image(2052, 44, 32, "stack2", 8),
    Image(2054, 16, 32, "stack2", 8),
    # The oversampling selector: five 24 x 16 keys side by side, at rest
    # above and lit below.
    Image(2055, 120, 32, "stack2", 8),
    Image(3001, 121, 41, "single", 8),
    Image(3002, 444, 77, "single", 8),
    Image(4000, 480, 95, "single", 8),
    Image(6000, 465, 131, "single", 8),
    # Spares of the skin set that no view shows.
    Image(2007, 44, 32, "stack2", 8),
    Image(2038, 44, 32, "stack2", 8),
    Image(2039, 44, 32, "stack2", 8),
    Image(2042, 44, 32, "stack2", 8),
    Image(2053, 44, 32, "stack2", 8),
    Image(2009, 10, 10, "single", 8),
    Image(2010, 58, 10, "single", 8),
    Image(2013, 24, 36, "single", 8),
    _film(2024, 37),
    _film(2049, 37),
    _film(2050, 37),
    _film(2029, 25),
    _film(2030, 25),
    _film(2031, 25),
    _film(2032, 25),
    _film(2036, 28),
    _film(2037, 28),
    _film(2040, 28),
    _film(2041, 28),
    _film(2051, 45),
    Image(3000, 158, 50, "single", 8),
    Image(5000, 580, 40, "single", 8),
    Image(6001, 512, 30, "single", 8),
    Image(7000, 110, 50, "single", 8),
]

# The spares: drawn at 1x only, since no view shows them.
SPARES = {2007, 2038, 2039, 2042, 2053, 2009, 2010, 2013, 2024, 2049, 2050, 2029, 2030, 2031, 2032,
          2036, 2037, 2040, 2041, 2051, 3000, 5000, 6001, 7000}

# Device pixels per skin pixel of each rendering, and the folder below
# resources/ that holds it ("" for the 1x images the editor is laid out on).
RENDERINGS = {1: "", 2: "2x"}

BY_ID = {image.id: image for image in IMAGES}
