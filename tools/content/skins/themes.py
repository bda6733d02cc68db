"""themes.py: the colours and shapes that tell the skin themes apart."""
from dataclasses import dataclass

GOLD = [255, 200, 40]
CYAN = [40, 210, 240]
GREEN = [90, 210, 110]
GREY = [140, 146, 160]
WHITE = [240, 244, 255]
GRADE_COLOURS = {"perfect": GOLD, "great": CYAN, "good": GREEN, "miss": GREY}


@dataclass(frozen=True)
class Theme:
    name: str
    disp_name: str
    back: list          # screen background, bottom of the gradient
    back_top: list
    panel: list         # HUD panels
    panel_edge: list
    road: list          # road surface near the player
    road_far: list
    lane_line: list
    rail: list          # road edges
    accent: list        # the theme's main highlight
    accent2: list
    tap: list           # single note body
    tap_edge: list
    same: list          # same-time notes
    chain: list         # loose (chain) notes
    long_body: list
    radius: float       # corner radius of note heads
    fever: list
    fever2: list


THEMES = [
    Theme(name="standard", disp_name="スタンダード",
          back=[10, 16, 38], back_top=[22, 33, 72], panel=[22, 33, 72], panel_edge=[44, 62, 120],
          road=[18, 26, 58], road_far=[8, 12, 30], lane_line=[44, 62, 120], rail=CYAN,
          accent=GOLD, accent2=CYAN,
          tap=[235, 245, 255], tap_edge=[40, 150, 230], same=[255, 214, 90], chain=[236, 72, 180],
          long_body=[60, 200, 240], radius=14, fever=[255, 170, 40], fever2=[236, 72, 120]),
    Theme(name="crystal", disp_name="クリスタル",
          back=[36, 18, 74], back_top=[70, 40, 130], panel=[60, 34, 110], panel_edge=[170, 140, 255],
          road=[52, 28, 104], road_far=[24, 12, 52], lane_line=[170, 140, 255], rail=[200, 240, 255],
          accent=[200, 240, 255], accent2=[170, 140, 255],
          tap=[200, 240, 255], tap_edge=[120, 90, 230], same=[255, 230, 150], chain=[120, 255, 220],
          long_body=[170, 140, 255], radius=4, fever=[200, 240, 255], fever2=[255, 120, 220]),
]
