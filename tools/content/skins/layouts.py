"""layouts.py: every play-field layout of one theme, and the play and loading screens."""
from themes import GRADE_COLOURS, WHITE, GOLD, CYAN, GREEN, GREY

# ---- building blocks ---------------------------------------------------------


def node(kind="Node", name="", pos=(0, 0), size=None, anchor=None, look=None, children=None, **extra):
    n = {"type": kind, "name": name, "position": list(pos)}
    if size is not None:
        n["size"] = list(size)
    if anchor is not None:
        n["anchor"] = list(anchor)
    if look is not None:
        n["look"] = look
    n.update(extra)
    if children:
        n["children"] = children
    return n


def rgba(colour, alpha=255):
    return list(colour[:3]) + [alpha]


def shape(kind, fill, alpha=255, to=None, to_alpha=None, direction="vertical", **extra):
    look = {"shape": kind, "fill": rgba(fill, alpha)}
    if to is not None:
        look["gradient"] = {"to": rgba(to, alpha if to_alpha is None else to_alpha), "direction": direction}
    look.update(extra)
    return look


def rect(fill, alpha=255, **kw):
    return shape("rectangle", fill, alpha, **kw)


def rounded(fill, radius, alpha=255, **kw):
    return shape("roundedRectangle", fill, alpha, radius=radius, **kw)


def circle(fill, alpha=255, **kw):
    return shape("circle", fill, alpha, **kw)


def ring(fill, thickness, alpha=255, **kw):
    return shape("ring", fill, alpha, thickness=thickness, **kw)


def glow(fill, alpha=255):
    """A soft ellipse: the fill at its centre, fading to nothing at its edge."""
    return shape("glow", fill, alpha)


def label(name, string, pos, size, colour=WHITE, alpha=255, anchor=(0.5, 0.5), **extra):
    return node("Text", name, pos, anchor=anchor, text={"string": string, "fontSize": size, "color": rgba(colour, alpha)},
                **extra)


def key(frame, value, ease=None):
    k = {"frame": frame, "value": value}
    if ease:
        k["ease"] = ease
    return k


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def anim(name, start, end):
    return {"name": name, "start": start, "end": end}


def layout(root, duration=None, animations=(), tracks=()):
    doc = {"version": 1, "root": root}
    if duration is not None:
        doc["timeline"] = {"duration": duration, "animations": list(animations), "tracks": list(tracks)}
    return doc


def screen_root(children, name="root"):
    return node("Node", name, (0, 0), size=(960, 540), anchor=(0, 0), children=children)


# ---- notes and lines -----------------------------------------------------------

NOTE_W, NOTE_H = 112, 34
# Frames shared by every note layout: loop, then the hit and the miss.
NOTE_LOOP = (0, 39)
NOTE_OK = (40, 56)
NOTE_MISS = (57, 75)


def note_tracks(path):
    """Loop: the gloss breathes. ok: the head bursts up and fades. miss: it greys and drops."""
    return [
        track(path + "/gloss", "opacity", key(0, 90), key(20, 200), key(39, 90), key(40, 200)),
        track(path, "scale", key(0, [1, 1]), key(39, [1, 1]), key(40, [1, 1]), key(48, [1.5, 1.5]),
              key(56, [1.7, 1.7]), key(57, [1, 1]), key(75, [0.9, 0.9])),
        track(path, "opacity", key(0, 255), key(39, 255), key(40, 255), key(56, 0), key(57, 255), key(75, 0)),
        track(path, "color", key(0, [255, 255, 255]), key(56, [255, 255, 255]), key(57, [120, 120, 130]),
              key(75, [90, 90, 100])),
        track(path, "position", key(0, [0, 0]), key(56, [0, 0]), key(57, [0, 0]), key(75, [0, -24])),
    ]


def note_head(theme, body, edge, w=NOTE_W, h=NOTE_H, radius=None, extra=()):
    r = theme.radius if radius is None else radius
    return node("Node", "head", (0, 0), size=(0, 0), children=list(extra) + [
        node("Sprite", "edge", (0, 0), size=(w + 8, h + 8), look=rounded(edge, r + 4)),
        node("Sprite", "body", (0, 0), size=(w, h), look=rounded(body, r, to=WHITE, direction="vertical")),
        node("Sprite", "gloss", (0, h * 0.22), size=(w - 20, h * 0.22), look=rounded(WHITE, h * 0.1, 200)),
    ])


def note_layout(theme, head):
    anims = [anim("loop", *NOTE_LOOP), anim("ok", *NOTE_OK), anim("miss", *NOTE_MISS)]
    return layout(node("Node", "root", (0, 0), size=(0, 0), children=[head]), NOTE_MISS[1], anims, note_tracks("head"))


def link(theme, side):
    """The bar that joins a same-time note to its neighbour: half a lane towards it."""
    x = 64 if side == "right" else -64
    return node("Sprite", "link_" + side, (x, 0), size=(76, 12), look=rounded(theme.same, 6, 230))


def notes(theme):
    out = []
    single = note_head(theme, theme.tap, theme.tap_edge)
    out.append(("note/single.csb", note_layout(theme, single)))
    for kind, sides in (("same_left", ["right"]), ("same_right", ["left"]), ("same_between", ["left", "right"])):
        head = note_head(theme, theme.same, [200, 130, 20], extra=[link(theme, s) for s in sides])
        out.append(("note/%s.csb" % kind, note_layout(theme, head)))
    # Chain notes: a small gem to rest a finger on, not a bar to hit.
    chain = node("Node", "head", (0, 0), size=(0, 0), children=[
        node("Sprite", "halo", (0, 0), size=(70, 70), look=ring(theme.chain, 6, 200)),
        node("Sprite", "edge", (0, 0), size=(52, 52), look=circle(theme.chain)),
        node("Sprite", "body", (0, 0), size=(38, 38), look=circle(WHITE, to=theme.chain)),
        node("Sprite", "gloss", (0, 8), size=(20, 8), look=rounded(WHITE, 4, 220)),
    ])
    out.append(("note/chain.csb", note_layout(theme, chain)))
    # Long body: every descendant takes the body's length as its height, growing up from the head.
    body = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "body", (0, 0), size=(92, 1), anchor=(0.5, 0), look=rect(theme.long_body, 120)),
        node("Sprite", "core", (0, 0), size=(20, 1), anchor=(0.5, 0), look=rect(WHITE, 150)),
        node("Sprite", "rimL", (-46, 0), size=(4, 1), anchor=(0.5, 0), look=rect(theme.long_body, 255)),
        node("Sprite", "rimR", (46, 0), size=(4, 1), anchor=(0.5, 0), look=rect(theme.long_body, 255)),
    ])
    long_tracks = [track("", "opacity", key(0, 255), key(20, 200), key(39, 255), key(40, 255), key(56, 0),
                         key(57, 160), key(75, 0))]
    out.append(("note/long.csb", layout(body, NOTE_MISS[1], [anim("loop", *NOTE_LOOP), anim("ok", *NOTE_OK),
                                                              anim("miss", *NOTE_MISS)], long_tracks)))
    return out


def bars(theme):
    bar = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "line", (0, 0), size=(896, 5), look=rect(theme.accent2, 200))])
    beat = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "line", (0, 0), size=(896, 2), look=rect(theme.lane_line, 200))])
    pulse = [track("line", "opacity", key(0, 220), key(30, 140), key(59, 220))]
    return [("bar/bar.csb", layout(bar, 59, [anim("loop", 0, 59)], pulse)),
            ("bar/beat.csb", layout(beat, 59, [anim("loop", 0, 59)], pulse))]


def judge_line(theme):
    ticks = [node("Sprite", "tick%d" % k, (128 * k - 384, 0), size=(10, 26), look=rounded(WHITE, 5, 230))
             for k in range(7)]
    root = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "glow", (0, 0), size=(1000, 80), look=glow(theme.accent, 110)),
        node("Sprite", "line", (0, 0), size=(920, 10), look=rect(theme.accent, to=WHITE, direction="vertical")),
    ] + ticks)
    return [("judge_line/judge_line.csb", layout(root, 59, [anim("loop", 0, 59)],
                                                 [track("glow", "opacity", key(0, 255), key(30, 150), key(59, 255))]))]


# ---- road and lanes -------------------------------------------------------------


def milestone_anims(milestones, in_len=12, loop_len=40, out_len=12):
    anims, frame, starts = [], 0, {}
    for m in milestones:
        starts[m] = frame
        anims += [anim("combo%04d_in" % m, frame, frame + in_len - 1),
                  anim("combo%04d_loop" % m, frame + in_len, frame + in_len + loop_len - 1),
                  anim("combo%04d_out" % m, frame + in_len + loop_len, frame + in_len + loop_len + out_len - 1)]
        frame += in_len + loop_len + out_len
    return anims, starts, frame - 1, (in_len, loop_len, out_len)


MILESTONES = [0, 10, 30, 50, 100, 200, 500, 1000]


def milestone_colour(theme, m):
    return {0: WHITE, 10: CYAN, 30: GREEN, 50: GOLD, 100: theme.fever2}.get(m, theme.fever)


def milestone_tracks(theme, path, starts, lens, peak=255, rest=0, with_colour=True):
    """For each milestone: fade in, breathe, fade out; milestone 0 stays at rest."""
    in_len, loop_len, out_len = lens
    opacity, colour = [], []
    for m, s in starts.items():
        top = rest if m == 0 else peak
        mid = rest if m == 0 else int(peak * 0.55)
        opacity += [key(s, rest), key(s + in_len - 1, top), key(s + in_len, top),
                    key(s + in_len + loop_len // 2, mid), key(s + in_len + loop_len - 1, top),
                    key(s + in_len + loop_len, top), key(s + in_len + loop_len + out_len - 1, rest)]
        colour += [key(s, milestone_colour(theme, m), "none")]
    tracks = [track(path, "opacity", *opacity)]
    if with_colour:
        tracks.append(track(path, "color", *colour))
    return tracks


def road(theme):
    lines = [node("Sprite", "line%d" % i, (32 + 128 * i, 0), size=(3, 1), anchor=(0.5, 0),
                  look=rect(theme.lane_line, 200)) for i in range(8)]
    rails = [node("Sprite", "rail%s" % s, (x, 0), size=(8, 1), anchor=(0.5, 0), look=rect(theme.rail, 255))
             for s, x in (("L", 26), ("R", 934))]
    event = node("Node", "combo_event", (0, 0), size=(960, 1), opacity=0, children=[
        node("Sprite", "glowL", (14, 0), size=(36, 1), anchor=(0.5, 0), look=rect(WHITE, 150)),
        node("Sprite", "glowR", (946, 0), size=(36, 1), anchor=(0.5, 0), look=rect(WHITE, 150))])
    root = node("Node", "root", (0, 0), size=(960, 3072), children=[
        node("Sprite", "surface", (32, 0), size=(896, 1), anchor=(0, 0),
             look=rect(theme.road, 240, to=theme.road_far, to_alpha=120)),
        node("Sprite", "near", (32, 0), size=(896, 1), anchor=(0, 0),
             look=rect(theme.accent2, 40, to=theme.road_far, to_alpha=0)),
    ] + lines + rails + [event])
    anims, starts, last, lens = milestone_anims(MILESTONES)
    combo_event = layout(node("Node", "root", (0, 0), size=(0, 0)), last, anims,
                         milestone_tracks(theme, "", starts, lens, peak=220))
    lane = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "flash", (0, -20), size=(124, 520), anchor=(0.5, 0),
             look=rect(theme.accent2, 170, to=theme.accent2, to_alpha=0)),
        node("Sprite", "foot", (0, 0), size=(124, 22), look=rounded(WHITE, 8, 200))])
    lane_tracks = [track("", "opacity", key(0, 0, "none"), key(1, 255), key(22, 0)),
                   track("flash", "scale", key(1, [1, 0.7]), key(8, [1, 1]))]
    return [("road/road.csb", layout(root)),
            ("road/combo_event.csb", combo_event),
            ("road/lane.csb", layout(lane, 22, [anim("open", 1, 22)], lane_tracks))]


# ---- hit effects and words --------------------------------------------------------


def judge_effects(theme):
    out = []
    for grade, colour in GRADE_COLOURS.items():
        size = 150 if grade == "perfect" else 130 if grade != "miss" else 100
        children = [node("Sprite", "flash", (0, 0), size=(size * 0.6, size * 0.6), look=circle(colour, 200)),
                    node("Sprite", "ring", (0, 0), size=(size, size), look=ring(colour, 8)),
                    node("Sprite", "spark", (0, 0), size=(size * 1.1, 10), look=rounded(WHITE, 5, 220))]
        if grade == "miss":
            children = children[:2]
        root = node("Node", "root", (0, 0), size=(0, 0), children=children)
        tracks = [track("ring", "scale", key(0, [0.3, 0.3], "inOut"), key(18, [1.2, 1.2])),
                  track("ring", "opacity", key(0, 255), key(8, 255), key(18, 0)),
                  track("flash", "scale", key(0, [1, 1]), key(10, [1.3, 1.3])),
                  track("flash", "opacity", key(0, 230), key(10, 0)),
                  track("spark", "scale", key(0, [0.2, 1]), key(8, [1, 1]), key(16, [1.3, 0.2])),
                  track("spark", "opacity", key(0, 255), key(16, 0))]
        out.append(("judge_effect/%s.csb" % grade, layout(root, 18, [anim("open", 0, 18)], tracks)))
    # Upright like every judge effect, so it stays low: a glow and sparks at the line,
    # no column that would stand out of the tilted road.
    sparks = [node("Sprite", "spark%d" % i, (x, 0), size=(10, 10), look=glow(WHITE, 230))
              for i, x in enumerate((-36, -12, 14, 38))]
    hold = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Sprite", "halo", (0, 4), size=(150, 60), look=glow(theme.long_body, 220)),
        node("Sprite", "core", (0, 0), size=(96, 26), look=glow(WHITE, 240))] + sparks)
    hold_tracks = [track("halo", "opacity", key(0, 255), key(15, 150), key(29, 255)),
                   track("core", "scale", key(0, [1, 1]), key(15, [1.25, 1.1]), key(29, [1, 1]))]
    for i, x in enumerate((-36, -12, 14, 38)):
        lead = i * 7  # frames of its rise already behind it when the loop starts
        rise = lambda f: [x, 8 + 40 * f / 29]
        fade = lambda f: 255 - round(215 * f / 29)
        position, opacity = [key(0, rise(lead))], [key(0, fade(lead))]
        if lead:  # it leaves the top, starts again at the bottom and rises to where it began
            position += [key(29 - lead, rise(29)), key(30 - lead, rise(0))]
            opacity += [key(29 - lead, fade(29)), key(30 - lead, fade(0))]
        position.append(key(29, rise(lead - 1) if lead else rise(29)))
        opacity.append(key(29, fade(lead - 1) if lead else fade(29)))
        hold_tracks += [track("spark%d" % i, "position", *position), track("spark%d" % i, "opacity", *opacity)]
    out.append(("judge_effect/hold.csb", layout(hold, 29, [anim("loop", 0, 29)], hold_tracks)))
    return out


def flytexts(theme):
    out = []
    for grade, colour in GRADE_COLOURS.items():
        word = grade.upper()
        root = node("Node", "root", (0, 0), size=(0, 0), children=[
            node("Node", "word", (0, 80), size=(0, 0), children=[
                node("Sprite", "back", (0, 0), size=(124, 34), look=rounded(theme.back, 12, 170)),
                label("shadow", word, (2, -2), 24, [0, 0, 0], 160),
                label("text", word, (0, 0), 24, colour)])])
        tracks = [track("word", "scale", key(0, [1.5, 1.5], "inOut"), key(6, [1, 1])),
                  track("word", "position", key(0, [0, 70]), key(30, [0, 100])),
                  track("word", "opacity", key(0, 255), key(20, 255), key(30, 0))]
        out.append(("flytext/%s.csb" % grade, layout(root, 30, [anim("open", 0, 30)], tracks)))
    return out


# ---- HUD ----------------------------------------------------------------------------

SLOTS = ["num%08d" % (10 ** j) for j in range(8)]


def digits(name, pos, pitch, size, colour, count, centre_x=False):
    """Digit slots, ones rightmost; each slot holds the pictures num0..num9 (here drawn as text)."""
    slots = []
    for j in range(count):
        x = -pitch * j
        slots.append(node("Node", SLOTS[j], (x, 0), size=(0, 0), children=[
            label("num%d" % d, str(d), (0, 0), size, colour) for d in range(10)]))
    return node("Node", name, pos, size=(0, 0), children=slots)


COMBO_X = 140


def combo(theme):
    anims = [anim("open", 0, 10)]
    # Left of the road, where no note passes under it.
    x = COMBO_X
    root = screen_root([
        node("Node", "combo_event", (x, 292), size=(0, 0), opacity=0, children=[
            node("Sprite", "halo", (0, 0), size=(170, 170), look=ring(WHITE, 5, 150)),
            node("Sprite", "glow", (0, 0), size=(210, 210), look=glow(WHITE, 90))]),
        digits("number", (x, 300), 40, 56, theme.accent, 5),
        label("txtCombo", "COMBO", (x, 256), 20, theme.accent2),
    ])
    tracks = [track("number", "scale", key(0, [1.35, 1.35], "inOut"), key(10, [1, 1])),
              track("txtCombo", "opacity", key(0, 140), key(10, 255))]
    m_anims, starts, last, lens = milestone_anims(MILESTONES)
    event = layout(node("Node", "root", (0, 0), size=(0, 0)), last, m_anims,
                   milestone_tracks(theme, "", starts, lens, peak=255) +
                   [track("halo", "scale", *[key(s, [0.6, 0.6]) for s in starts.values()])])
    # The halo bursts in each milestone's "in" (keys at every start, then full size at the end of in).
    halo = []
    for s in starts.values():
        halo += [key(s, [0.6, 0.6]), key(s + lens[0] - 1, [1.15, 1.15]), key(s + lens[0] + lens[1] - 1, [1, 1])]
    event["timeline"]["tracks"][-1] = track("halo", "scale", *halo)
    return [("combo/combo.csb", layout(root, 10, anims, tracks)), ("combo/combo_event.csb", event)]


def score(theme):
    root = screen_root([
        node("Sprite", "panel", (944, 526), size=(300, 74), anchor=(1, 1),
             look=rounded(theme.panel, 14, 235, to=theme.panel_edge, direction="vertical")),
        node("Sprite", "gloss", (930, 516), size=(272, 8), anchor=(1, 1), look=rounded(WHITE, 4, 40)),
        label("txtScore", "SCORE", (660, 510), 16, WHITE, 200, anchor=(0, 0.5)),
        digits("number", (920, 478), 30, 40, WHITE, 8),
    ])
    return [("score/score.csb", layout(root))]


def gauge(theme):
    mark = 672 / 1024
    width = 300
    bar = node("LoadingBar", "bar", (6, 6), size=(width - 12, 20), anchor=(0, 0),
               look=rounded(WHITE, 8, to=[200, 200, 200], direction="vertical"), percent=0, touchEnabled=False)
    root = screen_root([
        node("Sprite", "panel", (16, 526), size=(330, 74), anchor=(0, 1),
             look=rounded(theme.panel, 14, 235, to=theme.panel_edge, direction="vertical")),
        label("txtGauge", "CLEAR GAUGE", (32, 510), 16, WHITE, 200, anchor=(0, 0.5)),
        node("Node", "gauge", (30, 462), size=(width, 32), anchor=(0, 0), children=[
            node("Sprite", "track", (0, 0), size=(width, 32), anchor=(0, 0), look=rounded([0, 0, 0], 12, 150)),
            bar,
            node("Sprite", "mark", (6 + (width - 12) * mark, 16), size=(4, 34), look=rect(WHITE, 230)),
        ]),
    ])
    bar_tracks = [track("bar", "percent", key(0, 0), key(100, 100)),
                  track("bar", "color", key(0, list(CYAN), "none"), key(66, list(GOLD), "none"))]
    return [("gauge/gauge.csb", layout(root)),
            ("gauge/gauge_bar.csb", layout(node("Node", "root", (0, 0), size=(0, 0)), 100, [], bar_tracks))]


def button_look(theme, w, h, pressed=False):
    top = theme.panel_edge if not pressed else theme.panel
    return rounded(theme.panel if not pressed else theme.back, min(w, h) / 6, 245, to=top, direction="vertical")


def buttons(theme):
    pause = node("Node", "root", (0, 0), size=(0, 0), children=[
        node("Button", "btnPause", (0, 0), size=(60, 60), look=button_look(theme, 60, 60),
             pressedLook=button_look(theme, 60, 60, True),
             title={"string": "II", "fontSize": 26, "color": rgba(WHITE)})])

    def menu_button(name, text, y):
        return node("Button", name, (480, y), size=(320, 64), look=button_look(theme, 320, 64),
                    pressedLook=button_look(theme, 320, 64, True),
                    title={"string": text, "fontSize": 26, "color": rgba(WHITE)})
    menu = screen_root([
        node("Panel", "cover", (0, 0), size=(960, 540), anchor=(0, 0), look=rect([0, 0, 0], 150), touchEnabled=True),
        node("Sprite", "panel", (480, 270), size=(420, 380),
             look=rounded(theme.panel, 60, 245, to=theme.panel_edge, direction="vertical")),
        label("txtTitle", "PAUSE", (480, 410), 36, theme.accent),
        menu_button("btnContinue", "つづける", 330),
        menu_button("btnRetry", "やりなおす", 250),
        menu_button("btnExit", "やめる", 170),
    ])
    return [("button/pause.csb", layout(pause)), ("button/menu.csb", layout(menu))]


# ---- background ------------------------------------------------------------------------

# Sparks that rise through the fever: x, starting height, size. Fixed, so every build draws the same.
FEVER_SPARKS = [((i * 263 + 40) % 920 + 20, (i * 149) % 520, 16 + (i * 7) % 22) for i in range(26)]
SPARK_BOTTOM, SPARK_TOP = -20, 560
FEVER_LOOP = (180, 299)


def fever_sparks(theme):
    return [node("Sprite", "spark%d" % i, (x, y), size=(d, d), look=glow(theme.fever if i % 3 else WHITE, 255))
            for i, (x, y, d) in enumerate(FEVER_SPARKS)]


def fever_spark_tracks():
    """Each spark rises the whole height once per loop, from its own height, and starts
    again at the bottom when it leaves the top."""
    start, end = FEVER_LOOP
    tracks = []
    for i, (x, y, d) in enumerate(FEVER_SPARKS):
        span = SPARK_TOP - SPARK_BOTTOM
        top_frame = start + round((SPARK_TOP - y) / span * (end - start))
        keys = [key(start, [x, y])]
        if top_frame < end:
            keys += [key(top_frame, [x, SPARK_TOP]), key(top_frame + 1, [x, SPARK_BOTTOM])]
        keys.append(key(end, [x, y]))
        tracks.append(track("fever/spark%d" % i, "position", *keys))
    return tracks


STATUS = [("normal_in", 0, 19), ("normal_loop", 20, 139), ("normal_out", 140, 159),
          ("fever_in", 160, 179), ("fever_loop", 180, 299), ("fever_out", 300, 319)]


def background(theme):
    stars = [node("Sprite", "star%d" % i, ((i * 137) % 960, 300 + (i * 71) % 240), size=(4, 4),
                  look=circle(WHITE, 90 + (i * 37) % 120)) for i in range(24)]
    root = screen_root([
        node("Sprite", "base", (0, 0), size=(960, 540), anchor=(0, 0), look=rect(theme.back, to=theme.back_top)),
    ] + stars + [
        node("Node", "status", (0, 0), size=(960, 540), anchor=(0, 0), children=[
            node("Sprite", "normal", (480, 540), size=(1300, 640), look=glow(theme.accent2, 90)),
            node("Node", "fever", (0, 0), size=(960, 540), anchor=(0, 0), opacity=0, children=[
                node("Sprite", "wash", (0, 0), size=(960, 540), anchor=(0, 0),
                     look=rect(theme.fever2, 110, to=theme.fever, to_alpha=40)),
                node("Sprite", "sun", (480, 540), size=(1300, 700), look=glow(theme.fever, 200)),
                node("Sprite", "core", (480, 520), size=(560, 260), look=glow(WHITE, 120)),
            ] + fever_sparks(theme) + [
                label("txtFeverL", "FEVER", (130, 400), 28, theme.fever),
                label("txtFeverR", "FEVER", (830, 400), 28, theme.fever),
            ])]),
        node("Node", "bar", (480, 500), size=(0, 0), children=[
            node("Sprite", "pulse", (0, 0), size=(1200, 220), look=glow(theme.accent, 90))]),
        node("Node", "beat", (0, 0), size=(960, 540), anchor=(0, 0), children=[
            node("Sprite", "left", (0, 0), size=(70, 540), anchor=(0, 0),
                 look=rect(theme.accent2, 90, to=theme.accent2, to_alpha=0, direction="horizontal")),
            node("Sprite", "right", (960, 0), size=(70, 540), anchor=(1, 0),
                 look=rect(theme.accent2, 0, to=theme.accent2, to_alpha=90, direction="horizontal"))]),
        node("Node", "combo_event", (480, 430), size=(0, 0), opacity=0, children=[
            node("Sprite", "burst", (0, 0), size=(620, 230), look=ring(WHITE, 4, 110))]),
    ])
    st = {name: (s, e) for name, s, e in STATUS}
    status_tracks = [
        track("normal", "opacity", key(0, 0), key(19, 255), key(80, 170), key(139, 255), key(159, 0), key(160, 0),
              key(319, 0), key(320, 0)),
        track("fever", "opacity", key(0, 0), key(159, 0), key(179, 255), key(240, 200), key(299, 255), key(319, 0)),
        track("fever/sun", "scale", key(180, [1, 1]), key(240, [1.08, 1.12]), key(299, [1, 1])),
        track("fever/core", "opacity", key(180, 255), key(210, 150), key(240, 255), key(270, 150), key(299, 255)),
    ] + fever_spark_tracks()
    status = layout(node("Node", "root", (0, 0), size=(0, 0)), 320, [anim(n, *st[n]) for n, _, _ in STATUS],
                    status_tracks)
    bar = layout(node("Node", "root", (0, 0), size=(0, 0)), 60, [],
                 [track("pulse", "opacity", key(0, 255), key(30, 0), key(60, 0)),
                  track("pulse", "scale", key(0, [1, 1.3]), key(30, [1, 1]))])
    beat = layout(node("Node", "root", (0, 0), size=(0, 0)), 60, [],
                  [track("left", "opacity", key(0, 255), key(24, 0), key(60, 0)),
                   track("right", "opacity", key(0, 255), key(24, 0), key(60, 0))])
    m_anims, starts, last, lens = milestone_anims(MILESTONES)
    m_tracks = milestone_tracks(theme, "", starts, lens, peak=150)
    burst = []
    for s in starts.values():
        burst += [key(s, [0.5, 0.5]), key(s + lens[0] - 1, [1.1, 1.1]), key(s + lens[0] + lens[1], [1.2, 1.2])]
    m_tracks.append(track("burst", "scale", *burst))
    return [("bg/bg.csb", layout(root)), ("bg/status.csb", status), ("bg/bar.csb", bar), ("bg/beat.csb", beat),
            ("bg/combo_event.csb", layout(node("Node", "root", (0, 0), size=(0, 0)), last, m_anims, m_tracks))]


# ---- telops ---------------------------------------------------------------------------------


def telop(theme, words, colour, sub, duration):
    root = screen_root([
        node("Sprite", "band", (480, 280), size=(960, 130), look=rect(theme.back, 220, to=theme.panel, to_alpha=220)),
        node("Sprite", "lineTop", (480, 346), size=(960, 4), look=rect(colour)),
        node("Sprite", "lineBottom", (480, 214), size=(960, 4), look=rect(colour)),
        label("txtMain", words, (480, 290), 64, colour),
        label("txtSub", sub, (480, 238), 20, WHITE),
    ])
    tracks = [
        track("", "opacity", key(0, 0), key(10, 255), key(duration - 12, 255), key(duration, 0)),
        track("band", "scale", key(0, [1, 0.1], "inOut"), key(10, [1, 1])),
        track("txtMain", "scale", key(0, [1.8, 1.8], "inOut"), key(14, [1, 1])),
        track("txtMain", "position", key(0, [480, 290]), key(duration, [480, 296])),
    ]
    return layout(root, duration, [anim("play", 0, duration)], tracks)


def telops(theme):
    ready = telop(theme, "READY", theme.accent, "タップでノーツをたたこう", 110)
    # The ready telop ends on "GO!": a second word swapped in with visible keys.
    ready["root"]["children"].append(label("txtGo", "GO!", (480, 290), 72, theme.accent2, visible=False))
    ready["timeline"]["tracks"] += [track("txtMain", "visible", key(0, True), key(70, False)),
                                    track("txtGo", "visible", key(0, False), key(70, True)),
                                    track("txtGo", "scale", key(70, [1.6, 1.6], "inOut"), key(82, [1, 1]))]
    return [("telop/ready.csb", ready),
            ("telop/result_failed.csb", telop(theme, "FAILED", GREY, "クリアならず…", 150)),
            ("telop/result_cleared.csb", telop(theme, "CLEARED", CYAN, "クリア！", 150)),
            ("telop/result_fullcombo.csb", telop(theme, "FULL COMBO", GREEN, "ミスなし！", 150)),
            ("telop/result_pfc.csb", telop(theme, "ALL PERFECT", GOLD, "パーフェクトフルコンボ！", 150))]


def skin(theme):
    """(path under res/, layout) for every skin part type of the theme."""
    return (notes(theme) + road(theme) + gauge(theme) + score(theme) + combo(theme) + buttons(theme) +
            flytexts(theme) + background(theme) + judge_effects(theme) + bars(theme) + judge_line(theme) +
            telops(theme))


# ---- screens -------------------------------------------------------------------------------


def screens(theme):
    game = screen_root([
        node("Node", "backNode", (0, 0), size=(960, 540), anchor=(0, 0)),
        node("Node", "gameNode", (0, 0), size=(960, 540), anchor=(0, 0)),
        node("Node", "pause", (912, 414)),
        node("Node", "middleNode", (480, 440), size=(0, 0), children=[
            label("txtMusic", "", (0, 0), 24, WHITE, visible=False),
            label("txtArtist", "", (0, -28), 16, theme.accent2, visible=False)]),
        node("Node", "developNode", (0, 0), visible=False, children=[label("txtDevelop", "develop", (60, 20), 14)]),
    ])
    loading = screen_root([
        node("Sprite", "base", (0, 0), size=(960, 540), anchor=(0, 0), look=rect(theme.back, to=theme.back_top)),
        node("Node", "area", (480, 290), size=(0, 0), children=[
            node("Node", "circle", (0, 0), size=(0, 0), children=[
                node("Sprite", "ring", (0, 0), size=(96, 96), look=ring(theme.panel_edge, 10)),
                node("Sprite", "dot", (0, 43), size=(18, 18), look=circle(theme.accent))])]),
        label("txtLoading", "Now Loading...", (480, 210), 22, WHITE),
        node("Node", "bar", (480, 160), size=(0, 0), children=[
            node("Sprite", "track", (0, 0), size=(400, 14), look=rounded([0, 0, 0], 7, 160)),
            node("LoadingBar", "progress", (0, 0), size=(396, 10), look=rounded(theme.accent2, 5), percent=0)]),
    ])
    loading_doc = layout(loading, 60, [anim("loop", 0, 60)],
                         [track("txtLoading", "opacity", key(0, 255), key(30, 110), key(60, 255))])
    circle_doc = layout(node("Node", "root", (0, 0), size=(0, 0)), 60, [anim("rotate", 0, 60)],
                        [track("", "rotation", key(0, 0), key(60, 360))])
    return [("res/game/game.csb", layout(game)), ("res/loading/loading.csb", loading_doc),
            ("res/loading/loadingCircle.csb", circle_doc)]
