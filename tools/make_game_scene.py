#!/usr/bin/env python3
"""Writes content/scenes/game.json: the managers, the HUD, the runner and every level layout.

Difficulty is set in one place, `difficulty()`, by the level's number: it rises over the first twenty
levels and then moves within a band, with a breather every fifth level. The first six levels have a road,
machine and basket of their own (longer roads and more landing slots level by level); the later ones copy
one of three frames in at load. Every level's loose balls, blocks and oil are laid at load by its
LevelGenerator (game/levels), which works them out from the level's number and difficulty.

    python3 tools/make_game_scene.py            # rewrites content/scenes/game.json
    python3 tools/make_game_scene.py --check    # exits 1 when the file is out of date

World layout: the road runs along +Z with its top at Y 2.5; balls ride at Y 3 (a slot's ball sits 3
above the slot, and knocked-off balls land at that height). The conveyor band runs beside the road at
X 6, where the holder rack waits next to the basket.
"""

import argparse
import json
import sys
from pathlib import Path

LEVEL_COUNT = 50
HAND_LAYOUTS = 6  # levels 1-6 carry a road, machine and basket of their own; the rest copy a frame
LEVEL_OFFSET = 20  # after the last level, the game cycles over levels 21..50
SLOT_COUNT = 16   # stack slots: the lead slot and 15 ball slots
SLOT_SPACING = 1.1
FIRST_SLOT_Z = 1.5
ROAD_TOP = 2.5
BALL_Y = 3.0
# The lead slot's steering limit: at it the whole column, ball edges included, stays inside a phone's
# portrait screen (390x844) under the camera below.
CLAMP_X = 3.0
# Half the width of the lane the runner walks in (the drawn figure is 0.72 wide); blocks stay out of it.
RUNNER_LANE = 0.45
RUNNER_TRIGGER_Y = 0.8  # the runner's "Player" sphere, above the road
OIL_HEIGHT = 2.0        # an oil volume from the road top up, well over the runner's sphere
BAND_X = 6.0
# The run section's road is wider than the lanes the column steers in, with kerbs that hold every ball
# an obstacle or oil throws ahead (they land anywhere within X -6..6).
RUN_ROAD_HALF = 6.5
ROAD_HALF = 5.0  # from the machine on, where the band runs beside the road at X 6
RUN_START = 14   # the first piece of a level's run section; the last ends 16 before the machine
# Spare balls placed in the pools, enough that no level copies a template in play. Every ball the
# stack carries may reach the rack, and one more flies to the hand for a surplus shot.
RACK_SPARES = SLOT_COUNT + 1
# A shot ball goes back 3.5 s after its throw and throws come at least a second apart: four in the
# air, and the finale's ball.
SHOT_SPARES = 5

WHITE = [1, 1, 1, 1]
ORANGE = [0.95, 0.45, 0.1, 1]
# Untinted: the balls and the runner wear the shown looks (game/art/looks.h), which a bought look replaces.
LOOK = [1, 1, 1, 1]
GROUND_Y = 0.5  # the land beside the road, under the band that runs at X 6

# The look of each pair of layouts (1-2, 3-4, 5-6; the cycle past the last repeats them): the sky and
# light on the layout's Environment, and the colours of its road, kerbs, ground and scenery.
PALETTES = [
    {  # summer park
        "environment": {"_skyTop": [0.25, 0.52, 0.92], "_horizon": [0.8, 0.9, 0.97],
                        "_ambientSky": [0.52, 0.58, 0.66], "_ambientGround": [0.3, 0.34, 0.22],
                        "_lightColor": [0.72, 0.7, 0.62], "_fogStart": 90, "_fogEnd": 300},
        "road": [0.33, 0.34, 0.4, 1], "kerb": [0.86, 0.18, 0.16, 1], "ground": [0.42, 0.66, 0.3, 1],
        "leaves": [[0.22, 0.55, 0.22, 1], [0.3, 0.62, 0.2, 1]], "trunk": [0.45, 0.3, 0.18, 1],
        "stand": [0.2, 0.45, 0.85, 1], "hill": [0.36, 0.58, 0.3, 1],
    },
    {  # desert at sunset
        "environment": {"_skyTop": [0.45, 0.3, 0.62], "_horizon": [1.0, 0.76, 0.55],
                        "_ambientSky": [0.6, 0.5, 0.55], "_ambientGround": [0.4, 0.3, 0.2],
                        "_lightColor": [0.8, 0.62, 0.45], "_fogStart": 80, "_fogEnd": 280},
        "road": [0.42, 0.3, 0.3, 1], "kerb": [0.15, 0.45, 0.85, 1], "ground": [0.86, 0.68, 0.42, 1],
        "leaves": [[0.35, 0.55, 0.28, 1], [0.55, 0.6, 0.25, 1]], "trunk": [0.5, 0.36, 0.22, 1],
        "stand": [0.9, 0.55, 0.15, 1], "hill": [0.8, 0.55, 0.35, 1],
    },
    {  # snow at dusk
        "environment": {"_skyTop": [0.1, 0.14, 0.38], "_horizon": [0.62, 0.66, 0.86],
                        "_ambientSky": [0.5, 0.55, 0.72], "_ambientGround": [0.38, 0.4, 0.48],
                        "_lightColor": [0.6, 0.6, 0.7], "_fogStart": 70, "_fogEnd": 250},
        "road": [0.24, 0.26, 0.36, 1], "kerb": [0.95, 0.62, 0.1, 1], "ground": [0.86, 0.9, 0.96, 1],
        "leaves": [[0.12, 0.38, 0.34, 1], [0.16, 0.44, 0.3, 1]], "trunk": [0.35, 0.26, 0.22, 1],
        "stand": [0.7, 0.2, 0.45, 1], "hill": [0.75, 0.8, 0.9, 1],
    },
]


def palette_of(layout_index):
    return PALETTES[(layout_index // 2) % len(PALETTES)]


# Raycasts pass through this layer: the net's volume only listens for balls.
IGNORE_RAYCAST = 2
# The run's follow camera against the runner: high and close enough, looking down steeply enough, that
# the lead ball (1.5 ahead, on the road) shows wholly above the runner's head rather than around it,
# and the column reads as balls laid out ahead of him; pitched up from that line and a little wide, so
# the runner stands near the bottom of a portrait screen and the road shows some 50 ahead of him.
RUN_CAMERA_HEIGHT = 14.0  # over the road
RUN_CAMERA_BACK = 4.5
RUN_CAMERA_PITCH = 47
RUN_CAMERA_FOV = 66
# The shooting view against the run's: a little higher, turned right towards the basket, looking
# down more steeply and narrowed, so that on a portrait screen the shooter stands low on the left, the
# rim (the basket stands beside the road, 6 ahead of where he stops) is a quarter of the screen wide or
# more in the middle with the board and the road beyond it behind (no sky), the arc peaks under the
# top and the rack's balls show on the right. Steeper, not flatter: the road far ahead (the landing
# slots' labels) leaves over the top as the view turns, not under the HUD's chips.
SHOOT_CAMERA_OFFSET = (0.0, 1.5, 0.5)
SHOOT_CAMERA_PITCH = 10.0
SHOOT_CAMERA_YAW = 24.0
SHOOT_CAMERA_FOV = 50
# The rim's size against a ball's (a stack or shot ball is 1 across): its inside is 1.85 balls wide, a
# generous arcade hoop that reads at a glance.
RIM_SCALE = 2.2
# The basket stands this high over the road; its board's centre is 1 higher.
BASKET_HEIGHT = 4.5
# The basket stands beside the run, on the band's side: its post is out of reach of the column at the
# steering limit (a ball's edge at CLAMP_X + 0.5) and its board clear of the line from the camera to
# the runner, so that the run after the shooting goes past it, not through it.
BASKET_X = 4.2


def vec(*values):
    return [round(float(v), 3) for v in values]


def obj(name, *, tag=None, layer=None, active=True, position=None, rotation=None, scale=None, components=None,
        children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    transform = {}
    if position is not None:
        transform["position"] = vec(*position)
    if rotation is not None:
        transform["rotation"] = vec(*rotation)
    if scale is not None:
        transform["scale"] = vec(*scale)
    if transform:
        o["transform"] = transform
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, color, **extra):
    c = {"type": "MeshRenderer", "_shape": shape, "_material": {"color": color}}
    c.update(extra)
    return c


def particles(looping=False, rate=0, burst=0, lifetime=0.8, speed=3, color=WHITE, play_on_awake=True,
              duration=1, size=None, max_particles=64, **look):
    """A particle system; `look` takes the system's further fields by name without the underscore
    (colorOverLifetime=[...], look="Streak", additive=True, ...)."""
    c = {"type": "ParticleSystem", "_duration": duration, "_looping": looping, "_startLifetime": lifetime,
         "_startSpeed": speed, "_startColor": color, "_rateOverTime": rate, "_maxParticles": max_particles,
         "_playOnAwake": play_on_awake}
    if size is not None:
        c["_startSize"] = size
    if burst:
        c["_bursts"] = [{"time": 0, "count": burst}]
    for key, value in look.items():
        c["_" + key] = value
    return c


# ---------------------------------------------------------------- shared objects

def managers():
    return [
        obj("Save", components=[{"type": "SaveManager"}]),
        obj("Music", components=[{"type": "MusicPlayer"}]),
        obj("Services", components=[{"type": "Haptic"}, {"type": "AttributionConnector"},
                                    {"type": "UsageAnalyticsStarter"}]),
        obj("Input", components=[{"type": "UserInput"}]),
        obj("Light", position=(0, 20, 0), rotation=(50, -30, 0)),
    ]


def camera():
    return obj("MainCamera", tag="MainCamera", position=(0, ROAD_TOP + RUN_CAMERA_HEIGHT, -RUN_CAMERA_BACK),
               rotation=(RUN_CAMERA_PITCH, 0, 0),
               components=[{"type": "Camera", "_fieldOfView": RUN_CAMERA_FOV, "_backgroundColor": [0.45, 0.7, 0.95]},
                           {"type": "Animator", "_controller": "camera.json"},
                           {"type": "CameraFollower", "_target": "Runner", "_fallowSpeed": 1,
                            "_cameraAnimator": "MainCamera"},
                           # After the follow: frames the runner, the rack beside the band, the basket and
                           # the shot's arc while shooting.
                           {"type": "BasketCameraFraming", "_offset": list(SHOOT_CAMERA_OFFSET),
                            "_pitch": SHOOT_CAMERA_PITCH, "_yaw": SHOOT_CAMERA_YAW, "_fieldOfView": SHOOT_CAMERA_FOV,
                            "_easeSeconds": 0.8},
                           # After the follow: holds the runner and the whole row of landing slots
                           # from the finish line to the landing.
                           {"type": "FinaleCameraFraming", "_pitch": 50, "_easeSeconds": 1.0},
                           {"type": "CameraShake"}],
               children=[win_confetti()])


def ui_element(width, height):
    return {"type": "UIElement", "_size": [width, height]}


def text(value, size=56, color=WHITE):
    return {"type": "Text", "_text": value, "_fontSize": size, "_color": color}


# The dark chip behind HUD text over the 3D view: white on it keeps 4.5:1 over snow as over the road.
CHIP = [0.03, 0.05, 0.1, 0.62]
# Behind a fill bar: dark enough to read over the scenery beside the road as well as over the road.
BAR_BACK = [0, 0, 0, 0.6]
SETTINGS_BUTTON = 140    # the gear's square, in the top right corner: 44 CSS pixels on a 360-wide phone
METER_BANDS = 9          # the most landing slots a layout has (see Level.slot_count)


def fill_bar(name, position, marker=True, meter=False):
    """A vertical bar: the fill grows upwards, the marker's local Y runs -175..175 along it.

    The finale bar has no target to aim at, so its marker is there (the HUD needs one) but never shown.
    Instead it reads as a tap meter: faint bands in the landing slots' colours behind the fill (the HUD
    sizes them to the layout's slot count), the multiplier the fill has reached on a chip above it and a
    beating "TAP!" over that. The countdown sits under the bar on a dark chip, clear of the road ahead
    where the landing slots are and readable over the white finish line."""
    # On the meter the bands stand out on both sides of a narrower fill.
    bands = [obj(f"Band{i}", components=[ui_element(86, 30), {"type": "Image", "_color": [1, 1, 1, 0.4]}])
             for i in range(METER_BANDS)] if meter else []
    fill_width = 50 if meter else 70
    extras = [
        obj("Slot", position=(0, 240, 0), components=[ui_element(170, 84), {"type": "Image", "_color": CHIP},
                                                       text("", 60)]),  # white on the slot's colour made dark
        obj("Tap", position=(0, 345, 0), components=[ui_element(270, 100), {"type": "Image", "_color": CHIP},
                                                      text("TAP!", 72)]),
    ] if meter else []
    return obj(name, position=position, components=[ui_element(90, 360),
                                                    {"type": "Image", "_color": BAR_BACK}],
               children=bands + [
                   obj("Fill", components=[ui_element(fill_width, 350),
                                           {"type": "Image", "_color": ORANGE, "_fillAmount": 0,
                                            "_fillMethod": "Vertical"}]),
               ] + ([] if meter else [
                   # HudView keeps it round the target, as tall as the release window.
                   obj("Zone", components=[ui_element(fill_width, 70), {"type": "Image", "_color": [0.35, 1, 0.45, 0.5]}]),
               ]) + [
                   obj("Target", active=marker,
                       components=[ui_element(110, 14), {"type": "Image", "_color": [0.2, 0.9, 0.3, 1]}]),
                   # Only the finale counts down: the shooting bar's countdown stays empty, without a chip.
                   obj("Time", position=(0, -240, 0),
                       components=[ui_element(140, 90)] + ([{"type": "Image", "_color": CHIP}] if meter else [])
                       + [text("", 60)]),
               ] + extras)


def ball_icon(name, position, diameter):
    """A basketball drawn flat: an orange disc crossed by two dark seams."""
    seam = [0.2, 0.08, 0.02, 1]
    return obj(name, position=position, components=[ui_element(diameter, diameter),
                                                    {"type": "Image", "_color": ORANGE, "_shape": "Disc"}],
               children=[obj("SeamAcross", components=[ui_element(diameter, diameter * 0.1), {"type": "Image", "_color": seam}]),
                         obj("SeamDown", components=[ui_element(diameter * 0.1, diameter), {"type": "Image", "_color": seam}])])


def hoop_icon(name, position, diameter):
    """The basket at the progress bar's end: an orange rim seen from above."""
    return obj(name, position=position, components=[ui_element(diameter, diameter),
                                                    {"type": "Image", "_color": ORANGE, "_shape": "Disc"}],
               children=[obj("Hole", components=[ui_element(diameter * 0.62, diameter * 0.62),
                                                 {"type": "Image", "_color": [0.12, 0.12, 0.16, 1], "_shape": "Disc"}])])


def play_hud():
    """The HUD of the run, the shooting and the finale, laid out inside the screen's safe area by HudView.

    Top-left: the level chip, under it the ball chip (the column's balls, the rack's while shooting)
    and under that the baskets made; the text keeps to the left of the screen's middle, where the far
    end of the road shows the landing slots' labels. Beside the level chip: the road's progress up to
    the basket, ending short of the top-right corner, which the settings button keeps. The shot word
    pops under the rim. HudView sizes each chip from its text; the sizes here are the first frame's."""
    top_left = obj("TopLeft", children=[
        obj("Level", components=[ui_element(280, 96), {"type": "Image", "_color": CHIP}, text("", 56)]),
        obj("Balls", components=[ui_element(220, 96), {"type": "Image", "_color": CHIP}],
            children=[ball_icon("Icon", (-58, 0, 0), 60),
                      obj("Count", position=(38, 0, 0), components=[ui_element(120, 96), text("", 60)])]),
        # HudView puts it under the ball chip, or in its place when that one is hidden (the finale).
        obj("Score", active=False, components=[ui_element(340, 96), {"type": "Image", "_color": CHIP}, text("", 52)]),
    ])
    top_centre = obj("TopCentre", children=[
        obj("Progress", components=[ui_element(530, 40), {"type": "Image", "_color": CHIP}],
            children=[obj("Fill", components=[ui_element(514, 24), {"type": "Image", "_color": ORANGE,
                                                                     "_fillAmount": 0}]),
                      hoop_icon("Goal", (265, 0, 0), 56)]),
    ])
    word = obj("Word", active=False, position=(0, 330, 0),
               components=[ui_element(600, 160), {"type": "Image", "_color": CHIP}, text("", 100)])
    hud = "Canvas/HudPanel/Hud"
    view = {"type": "HudView", "_topLeft": hud + "/TopLeft", "_topCentre": hud + "/TopCentre", "_root": hud,
            "_levelText": hud + "/TopLeft/Level", "_progress": hud + "/TopCentre/Progress",
            "_progressFill": hud + "/TopCentre/Progress/Fill", "_progressGoal": hud + "/TopCentre/Progress/Goal",
            "_balls": hud + "/TopLeft/Balls", "_ballsIcon": hud + "/TopLeft/Balls/Icon",
            "_ballsText": hud + "/TopLeft/Balls/Count", "_score": hud + "/TopLeft/Score",
            "_scoreText": hud + "/TopLeft/Score", "_word": hud + "/Word",
            "_meterBands": [f"Canvas/FinalePanel/Bar/Band{i}" for i in range(METER_BANDS)],
            "_meterSlot": "Canvas/FinalePanel/Bar/Slot", "_tapLabel": "Canvas/FinalePanel/Bar/Tap",
            "_shootBar": "Canvas/ShootPanel/Bar", "_finaleBar": "Canvas/FinalePanel/Bar",
            "_shootZone": "Canvas/ShootPanel/Bar/Zone", "_cornerReserve": SETTINGS_BUTTON + 24}
    panel_ = panel("HudPanel", ["Run", "RunHint", "FillBar", "FillBarHint", "FillBarEnd", "FillBarEndHint"],
                   [obj("Hud", active=False, children=[top_left, top_centre, word])])
    return panel_, view


def panel(name, states, children, components=None):
    return obj(name, components=[ui_element(1080, 1920), {"type": "UIPanel", "_states": states}] + (components or []),
               children=children)


def backdrop():
    """Dims the game behind an outcome screen; the screen's words stand on a card over it, so the game
    and the win's confetti still show round the card. Larger than any screen's canvas: a phone's taller
    screen widens the canvas upwards and downwards."""
    return obj("Backdrop", components=[ui_element(4000, 4000), {"type": "Image", "_color": [0, 0, 0, 0.55]}])


CARD = [0.09, 0.11, 0.22, 0.97]
# Buttons deep enough in colour that their white labels keep 4.5:1.
BUTTON_ORANGE = [0.78, 0.31, 0.03, 1]
BUTTON_GREEN = [0.1, 0.5, 0.2, 1]
BUTTON_RED = [0.75, 0.18, 0.15, 1]
BUTTON_BLUE = [0.12, 0.32, 0.7, 1]
GOLD = [1, 0.82, 0.28, 1]
LOSE_RED = [0.9, 0.3, 0.25, 1]
SOFT_WHITE = [0.82, 0.86, 1, 1]


def card(name, y, width, height, edge, children):
    """An outcome screen's card: an opaque panel with a coloured rim, its words as children (placed from
    its centre), so that the card comes in and moves as one."""
    return obj(name, position=(0, y, 0), components=[ui_element(width + 14, height + 14), {"type": "Image", "_color": edge}],
               children=[rect("Face", 0, 0, width, height, CARD)] + children)


SKIN = [1, 0.84, 0.7, 1]
OUTLINE = [0.15, 0.12, 0.12, 0.9]


def rect(name, x, y, width, height, color, shape=None):
    """A flat rectangle (or the disc inside it) of the HUD, centred at (x, y) in its parent's canvas units."""
    image = {"type": "Image", "_color": color}
    if shape:
        image["_shape"] = shape
    return obj(name, position=(x, y, 0), components=[ui_element(width, height), image])


def outlined(name, x, y, width, height, color, edge=8):
    return [rect(name + "Edge", x, y, width + edge, height + edge, OUTLINE), rect(name, x, y, width, height, color)]


def steer_finger():
    """The run's hint on the first level: a pointing hand (finger up with a round tip, fist, thumb) that
    SteerHint swings left and right under the hint text, with a round touch mark at the fingertip. Shown
    in the UI animator's hint state of the run only."""
    hand = ([rect("Touch", 0, 100, 86, 86, [1, 1, 1, 0.45], "Disc"), rect("TipEdge", 0, 88, 42, 42, OUTLINE, "Disc")] +
            outlined("Finger", 0, 40, 34, 100, SKIN) + outlined("Fist", 10, -40, 96, 84, SKIN) +
            outlined("Thumb", -44, -20, 30, 44, SKIN) + [rect("Tip", 0, 88, 34, 34, SKIN, "Disc")])
    return panel("SteerFinger", ["RunHint"], [
        obj("Hand", position=(0, -550, 0), components=[ui_element(130, 200)], children=hand)])


STAR_LIT = [1, 0.8, 0.15, 1]
STAR_DIM = [0.32, 0.32, 0.38, 1]


def star_row(path, position):
    """The win screen's stars: three medallions that StarRow lights up to the stars the level gave,
    and its caption under them."""
    stars = []
    for k in range(3):
        x = (k - 1) * 170
        stars.append(rect(f"Star{k}Edge", x, 30, 136, 136, OUTLINE, "Disc"))
        stars.append(rect(f"Star{k}", x, 30, 120, 120, STAR_DIM, "Disc"))
    caption = obj("Caption", position=(0, -75, 0), components=[ui_element(700, 70), text("", 48)])
    return obj("Stars", position=position, components=[
        ui_element(520, 200),
        {"type": "StarRow", "_stars": [f"{path}/Star{k}" for k in range(3)], "_caption": path + "/Caption",
         "_litColor": STAR_LIT, "_dimColor": STAR_DIM},
    ], children=stars + [caption])


COIN_FACE = [1, 0.78, 0.2, 1]
COIN_INNER = [0.93, 0.62, 0.1, 1]


def coin_icon(name, x, y, diameter):
    """A coin: a gold disc on a dark rim with a deeper gold middle."""
    return obj(name, position=(x, y, 0), components=[ui_element(diameter, diameter)], children=[
        rect("Edge", 0, 0, diameter, diameter, OUTLINE, "Disc"),
        rect("Face", 0, 0, diameter * 0.86, diameter * 0.86, COIN_FACE, "Disc"),
        rect("Middle", 0, 0, diameter * 0.5, diameter * 0.5, COIN_INNER, "Disc")])


def coin_chip(name, y, width, height=100, extra=()):
    """The coin total on a small card: the coin, then the number (its Text is the child "Count")."""
    return card(name, y, width, height, GOLD, [coin_icon("Coin", -width / 2 + 20 + height * 0.4, 0, height * 0.72),
                                               obj("Count", position=(30, 0, 0),
                                                   components=[ui_element(width - 160, height - 10),
                                                               text("", round(height * 0.64), GOLD)])] + list(extra))


def outcome_coins(path, y):
    """An outcome screen's coin chip: the total rolling to what the level paid, and the payment beside it."""
    chip = coin_chip(path.split("/")[-1], y, 460, 80, [obj("Gain", position=(165, 0, 0),
                                                          components=[ui_element(130, 70), text("", 48, SOFT_WHITE)])])
    chip["components"].append({"type": "CoinRoll", "_countText": path + "/Count", "_gainText": path + "/Gain"})
    return chip


def bar_entry(path):
    return {"FillImage": path + "/Fill", "TargetImage": path + "/Target", "FillBarTimeText": path + "/Time"}


def replay_row():
    """The win screen's replay buttons under "Next level": "Watch" (the level's best run, played again in
    place) and "Share" (a link to it, where the platform can share); ReplayKeeper shows them."""
    def button(name, x, handler, label):
        return obj(name, position=(x, -775, 0),
                   components=[ui_element(340, 150), {"type": "Image", "_color": BUTTON_BLUE},
                               {"type": "Button", "_onClick": handler}],
                   children=[obj("Label", components=[ui_element(340, 150), text(label, 60)])])
    return [button("WatchButton", -180, "btn_Watch", "Watch"), button("ShareButton", 180, "btn_Share", "Share")]


def replay_keeper():
    return {"type": "ReplayKeeper", "_watchButton": "Canvas/WinPanel/WatchButton",
            "_shareButton": "Canvas/WinPanel/ShareButton", "_shareLabel": "Canvas/WinPanel/ShareButton/Label",
            "_replayBadge": "Canvas/ReplayBadge"}


def replay_badge():
    """Says that what plays is a replay, under the top row, while a replay's frames play."""
    return obj("ReplayBadge", active=False, position=(0, 560, 0), components=[ui_element(300, 100), {"type": "Image", "_color": CHIP}],
               children=[obj("Label", components=[ui_element(300, 100), text("Replay", 60)])])


def canvas():
    shoot_bar = "Canvas/ShootPanel/Bar"
    finale_bar = "Canvas/FinalePanel/Bar"
    hud_panel, hud_view = play_hud()
    return obj("Canvas", components=[
        {"type": "Canvas"},
        {"type": "Animator", "_controller": "ui.json", "_traceAs": "ui"},
        {"type": "CanvasController", "_tutorialText": "Canvas/HintPanel/Hint",
         "_loseTitleText": "Canvas/LosePanel/Card/LoseTitle/Title", "_loseReasonText": "Canvas/LosePanel/Card/LoseTitle/Reason",
         "_canvasFillScreens": [bar_entry(shoot_bar), bar_entry(finale_bar)]},
        hud_view,
        {"type": "SteerHint", "_finger": "Canvas/HintPanel/SteerFinger/Hand", "_hintState": "RunHint"},
        replay_keeper(),
    ], children=[
        hud_panel,
        replay_badge(),
        # HudView keeps the bars to the safe right edge; this is where they go on a 540x960 screen.
        panel("ShootPanel", ["FillBar", "FillBarHint"], [fill_bar("Bar", (338, 0, 0))]),
        panel("FinalePanel", ["FillBarEnd", "FillBarEndHint"], [fill_bar("Bar", (338, 0, 0), marker=False, meter=True)]),
        # The hint goes between the character, who stands near the screen's bottom, and the basket or the
        # landing slots up the road.
        panel("HintPanel", ["FillBarHint", "FillBarEndHint", "RunHint"], [
            obj("Hint", position=(0, -360, 0), components=[ui_element(900, 120), text("", 64)]),
            steer_finger()]),
        panel("WinPanel", ["Win", "WinShown"], [
            backdrop(),
            # Top to bottom: the title, how the score was made, the score counting up, the best, the stars.
            card("Card", 170, 900, 1000, GOLD, [
                obj("Title", position=(0, 400, 0), components=[ui_element(860, 140), text("Level complete!", 84)]),
                obj("Sum", position=(0, 255, 0), components=[ui_element(860, 100), text("", 64, SOFT_WHITE)]),
                obj("Score", position=(0, 100, 0), components=[ui_element(860, 200), text("", 160, GOLD)]),
                obj("Best", position=(0, -60, 0), components=[ui_element(860, 90), text("", 58)]),
                star_row("Canvas/WinPanel/Card/Stars", (0, -290, 0)),
            ]),
            # The coins the level paid roll onto the total under the card.
            outcome_coins("Canvas/WinPanel/Coins", -400),
            obj("NextButton", position=(0, -560, 0),
                components=[ui_element(700, 200), {"type": "Image", "_color": BUTTON_GREEN},
                            {"type": "Button", "_onClick": "btn_Next"}],
                children=[obj("Label", components=[ui_element(700, 200), text("Next level", 72)])]),
        ] + replay_row(), components=[{"type": "WinScreenView", "_sumText": "Canvas/WinPanel/Card/Sum",
                        "_scoreText": "Canvas/WinPanel/Card/Score", "_bestText": "Canvas/WinPanel/Card/Best"}]),
        panel("LosePanel", ["Lose", "Draw"], [
            backdrop(),
            card("Card", 200, 900, 640, LOSE_RED, [
                panel("LoseTitle", ["Lose"], [
                    # The game manager writes why the level was lost.
                    obj("Title", position=(0, 130, 0), components=[ui_element(860, 140), text("Level failed", 90)]),
                    obj("Reason", position=(0, -70, 0), components=[ui_element(860, 110), text("", 56, SOFT_WHITE)]),
                ]),
                panel("DrawTitle", ["Draw"], [
                    obj("Title", position=(0, 130, 0), components=[ui_element(860, 140), text("Draw", 90)]),
                    obj("Reason", position=(0, -70, 0), components=[ui_element(860, 110), text("No basket made", 56, SOFT_WHITE)]),
                ]),
            ]),
            outcome_coins("Canvas/LosePanel/Coins", -300),
            obj("RetryButton", position=(0, -560, 0),
                components=[ui_element(700, 200), {"type": "Image", "_color": BUTTON_RED},
                            {"type": "Button", "_onClick": "btn_Retry"}],
                children=[obj("Label", components=[ui_element(700, 200), text("Retry", 72)])]),
        ]),
    ])


def gear(name, size):
    """A gear drawn from the HUD's shapes: a round body, eight square teeth round it and a dark round hole
    in the middle."""
    light = [0.96, 0.96, 0.96, 1]
    body = size * 0.5
    tooth = size * 0.2
    reach = body * 0.5 + tooth * 0.35
    diagonal = reach * 0.75
    parts = [rect("Body", 0, 0, body * 1.25, body * 1.25, light, "Disc")]
    for k, (dx, dy) in enumerate(((0, 1), (1, 0), (0, -1), (-1, 0))):
        parts.append(rect(f"Tooth{k}", dx * reach, dy * reach, tooth, tooth, light))
    for k, (dx, dy) in enumerate(((1, 1), (1, -1), (-1, -1), (-1, 1))):
        parts.append(rect(f"Tooth{k + 4}", dx * diagonal, dy * diagonal, tooth * 0.9, tooth * 0.9, light))
    parts.append(rect("Hole", 0, 0, body * 0.5, body * 0.5, [0.16, 0.18, 0.24, 1], "Disc"))
    return obj(name, components=[ui_element(size, size)], children=parts)


def switch_row(name, label, y, handler):
    """A setting's row: its name on the left, an on/off switch on the right (SettingsPanel colours and
    labels it)."""
    return obj(name, position=(0, y, 0), children=[
        obj("Name", position=(-150, 0, 0), components=[ui_element(400, 120), text(label, 68)]),
        # 140 units: a thumb's 44 CSS pixels on the narrowest phone (360 wide); round ends, as a switch.
        obj("Switch", position=(220, 0, 0),
            components=[ui_element(240, 140), {"type": "Image", "_color": [0.2, 0.75, 0.3, 1]},
                        {"type": "Button", "_onClick": handler, "_cornerRadius": 70}],
            children=[obj("State", components=[ui_element(240, 140), text("On", 64)])]),
    ])


def settings_canvas():
    """The settings button in the top right corner and the panel it opens, on a canvas of their own that
    lies over every other one, so that the panel's backdrop takes every tap while it is open (a tap
    beside the card closes it; one on the card does nothing)."""
    root = "SettingsCanvas"
    # The gear's square is a thumb's 44 CSS pixels on the narrowest phone (360 wide); it keeps the
    # screens' 16-pixel margin inside the safe area.
    size, margin = SETTINGS_BUTTON, 48
    # SettingsPanel keeps the button in the top right corner of any screen; this is where it sits on
    # the canvas's own shape.
    corner = (1080 / 2 - margin - size / 2, 1920 / 2 - margin - size / 2)
    return obj(root, components=[
        {"type": "Canvas"},
        {"type": "SettingsPanel", "_openButton": root + "/SettingsButton", "_panel": root + "/Panel",
         "_soundSwitch": root + "/Panel/Card/Sound/Switch", "_soundLabel": root + "/Panel/Card/Sound/Switch/State",
         "_musicSwitch": root + "/Panel/Card/Music/Switch", "_musicLabel": root + "/Panel/Card/Music/Switch/State",
         "_vibrationSwitch": root + "/Panel/Card/Vibration/Switch",
         "_vibrationLabel": root + "/Panel/Card/Vibration/Switch/State",
         "_onColor": BUTTON_GREEN, "_offColor": [0.36, 0.37, 0.44, 1]},
    ], children=[
        obj("SettingsButton", position=(corner[0], corner[1], 0),
            components=[ui_element(size, size), {"type": "Image", "_color": [0.1, 0.12, 0.18, 0.55]},
                        {"type": "Button", "_onClick": "btn_Settings", "_cornerRadius": size / 2}],
            children=[gear("Gear", 88)]),
        obj("Panel", active=False, children=[
            obj("Backdrop", components=[ui_element(4000, 4000), {"type": "Image", "_color": [0, 0, 0, 0.6]},
                                        {"type": "Button", "_onClick": "btn_SettingsClose"}]),
            obj("Card", components=[ui_element(820, 920), {"type": "Image", "_color": [0.12, 0.14, 0.2, 0.96]},
                                    {"type": "Button", "_onClick": ""}], children=[
                obj("Title", position=(0, 350, 0), components=[ui_element(700, 140), text("Settings", 88)]),
                switch_row("Sound", "Sound", 170, "btn_Sound"),
                switch_row("Music", "Music", 20, "btn_Music"),
                switch_row("Vibration", "Vibration", -130, "btn_Vibration"),
                obj("CloseButton", position=(0, -330, 0),
                    components=[ui_element(480, 140), {"type": "Image", "_color": BUTTON_ORANGE},
                                {"type": "Button", "_onClick": "btn_SettingsClose"}],
                    children=[obj("Label", components=[ui_element(480, 140), text("Close", 68)])]),
            ]),
        ]),
    ])


def turn_canvas():
    """Held sideways, the game asks to be turned upright: a screen over everything else, on a canvas of
    its own laid out for a landscape screen (TurnPhoneScreen shows it), whose backdrop takes every tap."""
    root = "TurnCanvas"
    light, dark = [0.92, 0.94, 1, 1], [0.1, 0.12, 0.2, 1]
    phone = obj("Phone", position=(-680, 0, 0), children=[
        rect("Body", 0, 0, 190, 330, light), rect("Screen", 0, 8, 160, 260, dark),
        rect("Button", 0, -143, 26, 26, dark, "Disc"), rect("Ball", 0, 8, 70, 70, ORANGE, "Disc")])
    return obj(root, components=[
        {"type": "Canvas", "_referenceResolution": [1920, 1080]},
        {"type": "TurnPhoneScreen", "_panel": root + "/Panel"},
    ], children=[
        obj("Panel", active=False, children=[
            obj("Backdrop", components=[ui_element(6000, 6000), {"type": "Image", "_color": [0.04, 0.05, 0.09, 0.97]},
                                        {"type": "Button", "_onClick": ""}]),
            phone,
            obj("Title", position=(160, 70, 0), components=[ui_element(1300, 130), text("Turn your phone upright", 80)]),
            obj("Reason", position=(160, -70, 0), components=[ui_element(1300, 100), text("Hoopstack plays held upright", 54, SOFT_WHITE)]),
        ]),
    ])



# ---------------------------------------------------------------- the locker

LOCKER_TILES = 9         # a tab's tiles: the most looks a list of content/locker.json holds (kMostLooksPerList)
LOCKER_COLUMNS = 3
LOCKER_SKIN = [0.96, 0.76, 0.6, 1]


def flat_ball(name, x, y, diameter):
    """A look's ball drawn flat (LockerScreen colours it): the ball, the right half's colour for halves
    and the two lines across and down."""
    return obj(name, position=(x, y, 0), components=[ui_element(diameter, diameter)], children=[
        rect("Base", 0, 0, diameter, diameter, ORANGE, "Disc"),
        rect("Accent", diameter / 4, 0, diameter / 2, diameter, WHITE, "Disc"),
        rect("LineA", 0, 0, diameter, diameter * 0.08, WHITE),
        rect("LineB", 0, 0, diameter * 0.08, diameter, WHITE),
    ])


def flat_runner(name, x, y, height):
    """A look's runner drawn flat from behind, as the camera sees him (LockerScreen colours the hair,
    the shirt with its number and the shorts)."""
    u = height / 10
    shirt = obj("Shirt", position=(0, 1.2 * u, 0), components=[ui_element(4 * u, 3.6 * u), {"type": "Image", "_color": WHITE}],
                children=[obj("Number", components=[ui_element(4 * u, 3 * u), text("", 2.2 * u)])])
    return obj(name, position=(x, y, 0), components=[ui_element(5 * u, height)], children=[
        rect("ArmL", -2.5 * u, 1.1 * u, 1 * u, 3.4 * u, LOCKER_SKIN),
        rect("ArmR", 2.5 * u, 1.1 * u, 1 * u, 3.4 * u, LOCKER_SKIN),
        rect("LegL", -0.9 * u, -3.6 * u, 1.2 * u, 2.8 * u, LOCKER_SKIN),
        rect("LegR", 0.9 * u, -3.6 * u, 1.2 * u, 2.8 * u, LOCKER_SKIN),
        rect("Shorts", 0, -1.6 * u, 4 * u, 1.6 * u, WHITE),
        shirt,
        rect("Neck", 0, 3.2 * u, 1 * u, 0.8 * u, LOCKER_SKIN),
        rect("Hair", 0, 4.2 * u, 2.4 * u, 2.2 * u, WHITE, "Disc"),
    ])


def lock_icon(name, x, y, size):
    """A padlock: a shackle over a body with a keyhole."""
    dark = [0.1, 0.1, 0.14, 1]
    light = [0.85, 0.86, 0.92, 1]
    return obj(name, position=(x, y, 0), components=[ui_element(size, size)], children=[
        rect("Shackle", 0, size * 0.22, size * 0.56, size * 0.56, light, "Disc"),
        rect("Hole", 0, size * 0.22, size * 0.32, size * 0.32, dark, "Disc"),
        rect("Body", 0, -size * 0.14, size * 0.8, size * 0.56, light),
        rect("Key", 0, -size * 0.14, size * 0.14, size * 0.26, dark),
    ])


def locker_tile(i, x, y, width, height):
    return obj(f"Tile{i}", position=(x, y, 0),
               components=[ui_element(width, height), {"type": "Button", "_onClick": f"btn_LockerTile{i}", "_cornerRadius": 24}],
               children=[
                   rect("Frame", 0, 0, width, height, [0.16, 0.18, 0.3, 1]),
                   rect("Face", 0, 0, width - 16, height - 16, [0.07, 0.08, 0.16, 1]),
                   flat_ball("Ball", 0, 22, 110),
                   flat_runner("Runner", 0, 22, 126),
                   lock_icon("Lock", width / 2 - 40, height / 2 - 40, 50),
                   obj("Price", position=(0, -height / 2 + 32, 0), components=[ui_element(width - 20, 56), text("", 44, GOLD)]),
               ])


def locker_start_button():
    """The start screen's way into the locker, beside the daily level's button."""
    return obj("LockerButton", position=(200, -760, 0),
               components=[ui_element(380, 150), {"type": "Image", "_color": BUTTON_BLUE},
                           {"type": "Button", "_onClick": "btn_Locker"}],
               children=[obj("Label", components=[ui_element(380, 150), text("Locker", 60)])])


def locker_canvas():
    """The locker, on a canvas of its own over the game's (the settings one stays over it): a card with
    the coin total, a tab of balls and one of runners, the selected look large with its name and price,
    a grid of the tab's looks and the button that buys or wears the selected one. Its backdrop takes
    every tap beside the card."""
    root = "LockerCanvas"
    card_path = root + "/Panel/Card"
    tile_w, tile_h = 290, 200
    tiles = []
    for i in range(LOCKER_TILES):
        row, col = divmod(i, LOCKER_COLUMNS)
        tiles.append(locker_tile(i, (col - 1) * (tile_w + 20), -row * (tile_h + 14), tile_w, tile_h))
    tab = lambda name, x, label, handler: obj(name, position=(x, 440, 0), components=[
        ui_element(420, 140), {"type": "Image", "_color": BUTTON_ORANGE}, {"type": "Button", "_onClick": handler}],
        children=[obj("Label", components=[ui_element(420, 140), text(label, 60)])])
    # Clear of the settings button in the top right corner.
    card_ = obj("Card", position=(0, 20, 0), components=[
        ui_element(994, 1494), {"type": "Image", "_color": GOLD}, {"type": "Button", "_onClick": ""}], children=[
        rect("Face", 0, 0, 980, 1480, CARD),
        obj("Title", position=(0, 670, 0), components=[ui_element(600, 110), text("Locker", 88)]),
        obj("Coins", position=(0, 565, 0), components=[ui_element(360, 90), {"type": "Image", "_color": CHIP}], children=[
            rect("Coin", -130, 0, 64, 64, GOLD, "Disc"),
            obj("Count", position=(30, 0, 0), components=[ui_element(260, 90), text("", 60, GOLD)])]),
        tab("BallsTab", -225, "Balls", "btn_LockerBalls"),
        tab("RunnersTab", 225, "Runner", "btn_LockerRunners"),
        obj("Preview", position=(0, 235, 0), children=[
            rect("Stage", -250, 0, 300, 250, [0.05, 0.06, 0.12, 1]),
            flat_ball("Ball", -250, 0, 210),
            flat_runner("Runner", -250, 0, 225),
            obj("Name", position=(160, 50, 0), components=[ui_element(580, 100), text("", 68)]),
            obj("State", position=(160, -50, 0), components=[ui_element(580, 80), text("", 44)]),
        ]),
        obj("Tiles", children=tiles),
    ] + [
        obj("Action", position=(-150, -640, 0), components=[
            ui_element(560, 140), {"type": "Image", "_color": BUTTON_GREEN}, {"type": "Button", "_onClick": "btn_LockerAction"}],
            children=[obj("Label", components=[ui_element(560, 140), text("", 64)])]),
        obj("Close", position=(300, -640, 0), components=[
            ui_element(300, 140), {"type": "Image", "_color": [0.36, 0.37, 0.44, 1]},
            {"type": "Button", "_onClick": "btn_LockerClose"}],
            children=[obj("Label", components=[ui_element(300, 140), text("Close", 60)])]),
    ])
    return obj(root, components=[
        {"type": "Canvas"},
        {"type": "LockerScreen", "_catalogFile": "locker.json", "_panel": root + "/Panel",
         "_coinsText": card_path + "/Coins/Count", "_startCoinsText": "Runner/Character/StartPanel/Coins/Count",
         "_ballsTab": card_path + "/BallsTab", "_runnersTab": card_path + "/RunnersTab",
         "_ballPreview": card_path + "/Preview/Ball", "_runnerPreview": card_path + "/Preview/Runner",
         "_nameText": card_path + "/Preview/Name", "_stateText": card_path + "/Preview/State",
         "_actionButton": card_path + "/Action", "_actionLabel": card_path + "/Action/Label",
         "_tiles": [card_path + f"/Tiles/Tile{i}" for i in range(LOCKER_TILES)],
         "_tabOnColor": BUTTON_ORANGE, "_tabOffColor": [0.22, 0.24, 0.34, 1], "_tileSelectedColor": GOLD,
         "_buyColor": BUTTON_GREEN, "_useColor": BUTTON_BLUE},
    ], children=[
        obj("Panel", active=False, children=[
            obj("Backdrop", components=[ui_element(4000, 4000), {"type": "Image", "_color": [0, 0, 0, 0.6]},
                                        {"type": "Button", "_onClick": ""}]),
            card_,
        ]),
    ])


def slot_path(i):
    return f"Runner/Stack/Slot{i}"


def stack_ball(name, path, *, tag="Ball", position=(0, 0, 0), player_view=False):
    """A collectable ball: trigger sphere, spinning visual child, blow-up effect carried inactive."""
    fields = {"type": "StackObject",
              "_propeties": {"MoveSpeedOnBand": 15, "StackObjectState": "InGame",
                             "ChildObjectAnimator": path + "/Visual", "BlowParticle": path + "/Blow"}}
    if player_view:
        fields["_isPlayerView"] = True
    return obj(name, tag=tag, position=position,
               components=[{"type": "SphereCollider", "_isTrigger": True, "_radius": 0.5}, fields],
               children=[
                   obj("Visual", components=[mesh("Basketball", LOOK, _castShadow=True),
                                             {"type": "Animator", "_controller": "ball.json"}]),
                   obj("Blow", active=False, components=[ball_blow(),
                                                         {"type": "Destroy", "lifetime": 2}]),
               ])


BUTTON_BLUE = [0.16, 0.3, 0.72, 1]


def daily_start_items(path):
    """The start screen's coin total, the daily level's note (written only on the daily level) and the
    button that leads to the day's level and back."""
    return [
        obj("DailyNote", position=(0, 345, 0), components=[ui_element(960, 80), text("", 52, SOFT_WHITE)]),
        coin_chip("Coins", 235, 340),
        obj("DailyButton", position=(-200, -760, 0),
            components=[ui_element(380, 150), {"type": "Image", "_color": BUTTON_BLUE},
                        {"type": "Button", "_onClick": "btn_Daily"}],
            children=[obj("Label", components=[ui_element(380, 150), text("Daily", 60)])]),
    ]


def runner():
    slots = []
    for i in range(SLOT_COUNT):
        children = None
        if i == 0:
            children = [stack_ball("LeadBall", slot_path(0) + "/LeadBall", tag="Untagged", position=(0, 3, 0),
                                   player_view=True)]
        slots.append(obj(f"Slot{i}", position=(0, 0, FIRST_SLOT_Z + i * SLOT_SPACING),
                         components=[{"type": "StackSlot"}], children=children))
    stack = obj("Stack", position=(0, -ROAD_TOP, 0), components=[{
        "type": "StackController",
        "_properties": {"MovementSpeed": 15, "SideWaySpeedOnStackItems": 12,
                        "MovementClamps": {"X": {"Min": -CLAMP_X, "Max": CLAMP_X}},
                        "RemoveSingle": True, "ObjectsLocalPosition": [0, 3, 0]},
        "_stackObjects": [slot_path(i) for i in range(SLOT_COUNT)],
    }], children=slots)
    start_path = "Runner/Character/StartPanel"
    # The start screen hangs on the character's own canvas: it shows while the character waits in its
    # ready pose, and the run's first animation takes it away.
    start_panel = panel("StartPanel", ["Ready"], [
        obj("Title", position=(0, 600, 0), components=[ui_element(900, 160), text("Hoopstack", 110)]),
        obj("Level", position=(0, 440, 0), components=[ui_element(600, 110), text("", 72), {"type": "LevelLabel"}]),
    ] + daily_start_items(start_path) + [
        obj("StartButton", position=(0, -500, 0),
            components=[ui_element(700, 220), {"type": "Image", "_color": BUTTON_ORANGE},
                        {"type": "Button", "_onClick": "btn_Start"}],
            children=[obj("Label", components=[ui_element(700, 220), text("Tap to play", 72)])]),
        locker_start_button(),
    ], components=[{"type": "StartScreenView", "_coinsText": start_path + "/Coins/Count",
                    "_dailyNote": start_path + "/DailyNote", "_dailyLabel": start_path + "/DailyButton/Label"}])
    character = obj("Character", components=[
        mesh("Character", LOOK, _castShadow=True),
        {"type": "Canvas"},
        {"type": "Animator", "_controller": "player.json"},
        {"type": "AnimationEventHandler"},
        {"type": "PlayerViewController", "_propeties": {
            "PlayerAnimator": "Runner/Character", "FillBarUpSpeed": 0.5, "SuccesThreshold": 0.1,
            "PlayerBallMeshRenderer": "Runner/Character/HandBall"}},
    ], children=[
        # Where a throw starts; the ball itself is drawn in the figure's hands.
        obj("HandBall", position=(0.45, 1.8, 0.5), scale=(0.5, 0.5, 0.5),
            components=[mesh("HeldBall", LOOK), {"type": "PlayerBallOnHand", "_rotationSpeed": 250}]),
        start_panel,
    ])
    return obj("Runner", tag="Player", position=(0, ROAD_TOP, 0), components=[
        {"type": "SphereCollider", "_isTrigger": True, "_radius": 0.15, "_center": [0, RUNNER_TRIGGER_Y, 0]},
        {"type": "ForwardsMovement", "_forwardsMovementSpeed": 8},
        {"type": "PlayerEndGame", "_propeties": {"PerTimeFillDown": 0.25, "FillDownValue": 0.025,
                                                "TapFillValue": 0.15, "EndGameTime": 8}},
    ], children=[character, stack, join_pop()])


def pools():
    rack_balls = [obj(f"Ball{i}", active=False, scale=(0.44, 0.44, 0.44), components=[mesh("Basketball", LOOK)])
                  for i in range(RACK_SPARES)]
    shot_balls = [shot_ball(f"Ball{i}", f"Pools/ShotBalls/Ball{i}", active=False) for i in range(SHOT_SPARES)]
    return [
        obj("Pools", position=(0, -50, 0), children=[
            obj("RackBalls", components=[{"type": "BasketHolderBallPool", "_objectTemplate": "Templates/RackBall",
                                          "_pooledGOList": []}], children=rack_balls),
            obj("ShotBalls", components=[{"type": "BasketBallEndGamePool", "_objectTemplate": "Templates/ShotBall",
                                          "_pooledGOList": []}], children=shot_balls),
        ]),
        obj("Templates", active=False, position=(0, -60, 0), children=[
            obj("RackBall", scale=(0.44, 0.44, 0.44), components=[mesh("Basketball", LOOK)]),
            shot_ball("ShotBall", "Templates/ShotBall"),
        ]),
    ]


def shot_ball(name, path, active=True):
    return obj(name, tag="Ball", active=active, scale=(0.5, 0.5, 0.5), components=[
        mesh("Basketball", LOOK, _castShadow=True),
        {"type": "SphereCollider", "_radius": 0.5, "_bounciness": 0.5},
        {"type": "Rigidbody", "_isKinematic": True, "_mass": 1, "_useGravity": True},
        {"type": "BasketBallEndGame", "_moveTime": {"Min": 0.55, "Max": 0.7}, "_fireTrailObject": path + "/Fire"},
    ], children=[
        obj("Fire", active=False, components=[fire_trail()]),
    ])


# ---------------------------------------------------------------- effects
#
# Bursts fired by the game's effect cues live once in the scene and serve every event: their particle
# buffers are the pools. They play only when fired (play_on_awake False, no rate) and draw from their
# own random generators, so no rule of the game sees them.

CONFETTI_COLORS = [[0.98, 0.26, 0.33, 1], [1, 0.78, 0.12, 1], [0.22, 0.82, 0.45, 1], [0.2, 0.6, 1, 1],
                   [0.75, 0.35, 0.95, 1], [1, 0.5, 0.15, 1]]
FRAGMENT_COLORS = [[0.95, 0.45, 0.1, 1], [0.85, 0.33, 0.08, 1], [1, 0.6, 0.25, 1], [0.2, 0.1, 0.06, 1]]
HOT = [[1, 1, 1, 1], [1, 0.9, 0.4, 1], [1, 0.5, 0.1, 0.8], [0.9, 0.2, 0.05, 0]]  # white-hot to ember


def effects():
    """The cues' owner, with the knock-off burst: fragments of the ball's skin and a puff of dust,
    left on the road where the ball was."""
    return obj("Effects", components=[
        {"type": "EffectCues", "_joinPop": "Runner/JoinPop", "_knockOff": "Effects/KnockOff",
         "_winConfetti": "MainCamera/WinConfetti", "_cameraShake": "MainCamera",
         "_hitShake": 0.18, "_hitShakeSeconds": 0.3},
    ], children=[
        obj("KnockOff", components=[ball_fragments(burst=16, max_particles=320)], children=[
            obj("Dust", components=[particles(burst=6, lifetime=0.6, speed=1.6, size=1.1, play_on_awake=False,
                                              max_particles=120, color=[0.9, 0.75, 0.6, 0.75], drag=3,
                                              sizeOverLifetime=[0.5, 1.3, 1.7], lifetimeJitter=0.3,
                                              colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
            obj("Flash", components=[particles(burst=1, lifetime=0.14, speed=0, size=2.0, play_on_awake=False,
                                               max_particles=24, additive=True, color=[1, 0.7, 0.35, 0.9],
                                               sizeOverLifetime=[0.5, 1, 0.6],
                                               colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
        ]),
    ])


def ball_fragments(burst, max_particles=64):
    """Orange chips of a ball flying off, turning over and dropping."""
    return particles(burst=burst, lifetime=0.9, speed=6, size=0.45, play_on_awake=False, max_particles=max_particles,
                     look="Confetti", startColors=FRAGMENT_COLORS, direction=[0, 1, 0], spread=0.8,
                     gravityModifier=1.4, drag=0.8, spinSpeed=900, speedJitter=0.5, sizeJitter=0.5,
                     lifetimeJitter=0.3, colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]])


def ball_blow():
    """A ball blown up as the machine collapses: its chips. Every ball carries one, so it is kept to few
    fields (the scene file holds some hundred of them)."""
    return particles(burst=14, lifetime=0.8, speed=5, size=0.3, color=ORANGE, look="Confetti", gravityModifier=1.4,
                     spinSpeed=900, speedJitter=0.5)


def join_pop():
    """A ring that swells and fades where a joining ball settles, with a small puff; it rides along
    with the runner so that it stays on the column."""
    return obj("JoinPop", components=[
        particles(burst=1, lifetime=0.3, speed=0, size=1.7, play_on_awake=False, look="Ring", localSpace=True,
                  additive=True, nearerBy=0.6, color=[1, 0.95, 0.75, 1], sizeOverLifetime=[0.45, 1.0, 1.25],
                  colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0.6], [1, 1, 1, 0]]),
    ], children=[
        obj("Puff", components=[particles(burst=7, lifetime=0.3, speed=3.5, size=0.3, play_on_awake=False,
                                          localSpace=True, additive=True, nearerBy=0.6, color=[1, 0.85, 0.5, 1], drag=6,
                                          sizeOverLifetime=[1, 0.3], speedJitter=0.4,
                                          colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
    ])


def basket_score_effect():
    """Under the basket's score volume: bright sparks thrown from the rim with a flash, and the swish, a
    ring that drops through the net with white strands. SuccesParticleHandler plays it by its root."""
    rim = 0.5  # the rim's height over the score volume
    return obj("Sparks", position=(0, rim, 0), components=[
        particles(burst=36, duration=0.05, lifetime=0.6, speed=7, size=0.2, play_on_awake=False,
                  look="Streak", additive=True, streakSeconds=0.07, emitShape="Circle", emitSize=[0.65, 0, 0],
                  direction=[0, 0.5, 0], radial=0.6, spread=0.5, gravityModifier=0.9, drag=1.5,
                  speedJitter=0.5, lifetimeJitter=0.4, colorOverLifetime=HOT),
    ], children=[
        obj("Flash", components=[particles(burst=1, duration=0.05, lifetime=0.2, speed=0, size=2.0,
                                           play_on_awake=False, additive=True, color=[1, 0.85, 0.45, 0.9],
                                           sizeOverLifetime=[0.6, 1, 0.2],
                                           colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
        obj("Swish", position=(0, -0.1, 0), components=[
            particles(burst=1, duration=0.05, lifetime=0.32, speed=3.2, size=1.35, play_on_awake=False,
                      look="Ring", flat=True, direction=[0, -1, 0], spread=0, color=[1, 1, 1, 0.9],
                      sizeOverLifetime=[1, 0.65], colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
        obj("Strands", position=(0, -0.15, 0), components=[
            particles(burst=14, duration=0.05, lifetime=0.28, speed=4, size=0.07, play_on_awake=False,
                      look="Streak", streakSeconds=0.08, emitShape="Circle", emitSize=[0.45, 0, 0],
                      direction=[0, -1, 0], radial=-0.25, spread=0.1, color=[0.95, 0.97, 1, 0.9],
                      colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])]),
    ])


def win_confetti():
    """Paper confetti falling over the whole screen for the first seconds of a win, behind the win
    screen's card. A child of the camera, just above the top of its view."""
    fall = dict(play_on_awake=False, look="Confetti", localSpace=True, startColors=CONFETTI_COLORS,
                emitShape="Box", direction=[0, -1, 0], spread=0.6, gravityModifier=0.2, drag=0.5, spinSpeed=500,
                sizeJitter=0.35, speedJitter=0.4, lifetimeJitter=0.2,
                colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]])
    return obj("WinConfetti", position=(0, 5.2, 8), components=[
        particles(rate=80, duration=2.5, lifetime=3.6, speed=3.5, size=0.34, max_particles=320,
                  emitSize=[7, 0.6, 2], **fall),
    ], children=[
        # The first handful is already spread over the upper half of the screen.
        obj("Opening", position=(0, -2.5, 0), components=[
            particles(burst=60, duration=0.05, lifetime=3, speed=3, size=0.34, max_particles=64,
                      emitSize=[6, 5, 2], **fall)]),
    ])


def line_confetti(lean):
    """Confetti thrown up and inwards from a side of the finish line when the finale starts."""
    return particles(burst=40, lifetime=2.4, speed=7, size=0.35, max_particles=64, look="Confetti",
                     startColors=CONFETTI_COLORS, direction=[lean, 1.4, 0.3], spread=0.5, gravityModifier=0.5,
                     drag=1.2, spinSpeed=600, speedJitter=0.4, sizeJitter=0.3,
                     colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]])


def slot_sparkle():
    """A landing slot passed over: golden sparks up from it."""
    return particles(burst=16, lifetime=0.7, speed=5, size=0.2, look="Streak", additive=True, streakSeconds=0.05,
                     emitShape="Box", emitSize=[7, 0, 2.5], direction=[0, 1, 0], spread=0.4, gravityModifier=0.6,
                     speedJitter=0.5, colorOverLifetime=HOT)


def fire_trail():
    """The streak ball's flame: hot glowing puffs left behind along its flight."""
    return particles(looping=True, rate=45, lifetime=0.4, speed=0.5, size=0.55, additive=True,
                     color=[1, 0.55, 0.15, 0.9], sizeOverLifetime=[1, 0.2], lifetimeJitter=0.3,
                     colorOverLifetime=[[1, 1, 0.7, 1], [1, 0.7, 0.3, 0.8], [0.8, 0.2, 0.05, 0]])


def machine_dust():
    """The vacuum machine's intake: soft dust drawn up around the mouth."""
    return particles(looping=True, rate=10, lifetime=0.6, speed=1, size=0.6, color=[0.8, 0.8, 0.82, 0.6],
                     sizeOverLifetime=[0.5, 1.4], colorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 0]])


# ---------------------------------------------------------------- level layouts

# The stretches after the last thing to steer for are waiting, so they are short: the machine stands
# just before the basket area (its band a few units long), and the finale line just past the basket
# (6 past the area, beside the road).
MACHINE_TO_BASKET_AREA = 10
BASKET_AREA_TO_FINALE = 10
# The slot row stays well behind the basket, where the shooting view keeps it small and above the HUD:
# the jump from the finale line is that much longer.
FINALE_TO_SLOTS = 30
# Few balls reach the rack, so each throw counts: at most this many, and the ball the character
# arrives holding.
RACK_MOST_BALLS = 7


def difficulty(number):
    """0..1 for level `number` (1-based): rising over levels 1-20, then moving within a band, with a
    breather every fifth level."""
    if number <= 20:
        return round(0.05 + 0.75 * (number - 1) / 19, 3)
    wave = ((number * 37) % 11) / 10
    value = 0.62 + 0.22 * wave
    if number % 5 == 0:
        value -= 0.3
    return round(value, 3)


def level_tuning(number):
    """The level's own shooting and finale values, from its number: the release window narrows and
    the bar fills faster; finale taps add less and a lifted finger drains more, so the same slot asks
    for more taps. The star marks are the shares of the best score that earn one, two and three stars;
    the first one passes the level."""
    return tuning_for(difficulty(number))


def tuning_for(d):
    """level_tuning's values for a difficulty of `d`."""
    return {"FillBarUpSpeed": round(0.9 + 0.6 * d, 3), "SuccesThreshold": round(0.168 - 0.15 * d, 3),
            "TapFillValue": round(0.15 - 0.06 * d, 3), "FillDownValue": round(0.025 + 0.02 * d, 3),
            # Any basket passes the first level; from the fourth on a star asks for half of what the
            # throws could score, a little less once the narrow window and the harder finale ask more
            # of every throw (from level 12 on, three in of eight on the best slot); the second and
            # third stars ask a little more level by level.
            "OneStarShare": round(min(0.5, 4.5 * max(0.0, d - 0.05)) - 0.55 * min(0.25, max(0.0, d - 0.25)), 3),
            "TwoStarShare": round(0.55 + 0.2 * d, 3), "ThreeStarShare": round(0.85 + 0.1 * d, 3)}

class Level:
    """A level's road, machine, basket, finale, props and scenery; its run section's balls, blocks and
    oil are laid at load by its LevelGenerator from the level's number. A frame is the same without a
    number: a generated level past the hand-sized ones copies it in."""

    def __init__(self, index, *, root=None, palette=None):
        self.index = index
        self.number = index + 1
        self.name = root.split("/")[-1] if root else f"Level{index + 1}"
        self.root = root or f"Levels/{self.name}"
        d = min(index, HAND_LAYOUTS - 1)
        self.machine_z = 180 + 5 * d              # longer roads: a level plays for 40 to 60 s
        self.slot_count = 4 + d                    # more landing slots
        self.tuning = level_tuning(self.number)
        self.area_z = self.machine_z + MACHINE_TO_BASKET_AREA
        self.basket_z = self.area_z + 6
        self.finale_z = self.area_z + BASKET_AREA_TO_FINALE
        self.slots_z = self.finale_z + FINALE_TO_SLOTS
        self.end_z = self.slots_z + 4 * self.slot_count + 6
        self.run_end = self.machine_z - 12
        self.objects = []
        self.palette = PALETTES[palette] if palette is not None else palette_of(index)
        # Scenery grows from a seed of its own, so placing it never moves a gameplay position.
        self.scenery_seed = 31337 + index * 7331

    def path(self, *parts):
        return "/".join((self.root,) + parts)

    def build_frame(self):
        self.road()
        self.machine()
        self.basket()
        self.finale()
        self.props()
        self.scenery()
        return self.objects

    def build(self):
        return obj(self.name, active=False, components=[
            dict({"type": "LevelTuning"}, **self.tuning),
            dict({"type": "Environment"}, **self.palette["environment"]),
            generator(self.number, self.run_end)], children=self.build_frame())

    def road(self):
        length = self.end_z + 10
        # Lane stripes every 4 units along the road (the striped surface repeats its pattern 4 times a unit
        # of V). The run section is wider, up to where the machine stands.
        run_from, run_to = -8, self.machine_z - 2
        for name, half, z0, z1 in (("Road", ROAD_HALF, run_to, length - 8), ("RunRoad", RUN_ROAD_HALF, run_from, run_to)):
            self.objects.append(obj(name, position=(0, ROAD_TOP - 0.25, (z0 + z1) / 2), scale=(2 * half, 0.5, z1 - z0),
                                    components=[{"type": "MeshRenderer", "_shape": "Box", "_castShadow": False,
                                                 "_material": {"color": self.palette["road"], "striped": True,
                                                               "textureScale": [1, round((z1 - z0) / 16, 3)]}}]))

    def machine(self):
        z = self.machine_z
        machine = self.path("Machine")
        self.objects.append(obj("Machine", tag="BasketVacuumMachine", position=(0, ROAD_TOP, z), components=[
            {"type": "BoxCollider", "_isTrigger": True, "_size": [12, 5, 2], "_center": [0, 2, 0]},
            {"type": "Animator", "_controller": "machine.json"},
            {"type": "BasketVacuumMachine",
             "_getItemTransforms": [machine + "/Intake", machine + "/Pipe", machine + "/Top", machine + "/Outlet"],
             "_particleObject": machine + "/Dust"},
        ], children=[
            # A tower beside the road on the band's side and a hood reaching from it over the column's
            # right half; over the runner's lane it leaves the sky open, so he never runs under it.
            obj("Body", components=[mesh("VacuumMachine", [0.98, 0.74, 0.16, 1])]),
            # The mouth of the hood over the road's band side, through the hood into the tower, out
            # of the tower's back towards the band.
            obj("Intake", position=(3.0, 3.2, -0.9)),
            obj("Pipe", position=(4.4, 3.4, 0)),
            obj("Top", position=(6.2, 5.0, 0.5)),
            obj("Outlet", position=(BAND_X, 4, 1)),
            obj("Dust", position=(3.0, 2.6, -1.1), components=[machine_dust()]),
        ]))
        self.objects.append(obj("VacuumDestroyer", position=(0, ROAD_TOP + 1, z + 5), components=[
            {"type": "BoxCollider", "_isTrigger": True, "_size": [12, 4, 1]},
            {"type": "VacuumDestroyer", "_myMachine": machine},
        ]))
        band_start = z + 9
        band_end = self.area_z + 5
        length = band_end - band_start
        band = self.path("Band")
        self.objects.append(obj("Band", position=(BAND_X, 0.65, band_start + length / 2), components=[
            {"type": "BandHandler", "_targetTransforms": [band + "/Left", band + "/Right"]},
        ], children=[
            obj("Left", position=(-0.5, 0, 0)),
            obj("Right", position=(0.5, 0, 0)),
            obj("Belt", scale=(2, 0.2, length), components=[mesh("Belt", [0.15, 0.15, 0.18, 1]),
                                                           {"type": "RoadMaterialHandler", "_beltAnimSpeed": 2,
                                                            "_roadMaterial": band + "/Belt"}]),
        ]))

    def basket(self):
        carrier = self.path("HolderCarrier")
        rack = carrier + "/Rack"
        places = [obj(f"Place{i}", position=(-1.2 + 0.6 * i, 0.4, 0), components=[{"type": "BasketHolderSlot"}])
                  for i in range(5)]
        self.objects.append(obj("HolderCarrier", position=(BAND_X, 0, self.area_z + 4), children=[
            obj("Rack", tag="HolderMain", position=(0, 1.15, 0), components=[
                {"type": "BoxCollider", "_isTrigger": True, "_size": [3, 3, 1.5]},
                {"type": "Animator", "_controller": "holder.json"},
                {"type": "BasketHolder", "_properties": {
                    "MaxTotalBallCount": RACK_MOST_BALLS, "BasketHolderSlots": [rack + f"/Place{i}" for i in range(5)]}},
            ], children=places + [obj("Frame", components=[mesh("Rack", [0.2, 0.45, 0.85, 1])])]),
        ]))
        # Shot balls drop under physics at the basket, and the finale's last ball at its slot: a solid
        # ground just under the road's surface, from the basket area to the road's end, catches them.
        ground_start, ground_end = self.area_z - 4, self.end_z + 2
        self.objects.append(obj("Ground", position=(0, ROAD_TOP - 0.02 - 0.5, (ground_start + ground_end) / 2),
                                components=[{"type": "BoxCollider", "_size": [10, 1, ground_end - ground_start]}]))
        basket = self.path("Basket")
        self.objects.append(obj("BasketArea", position=(0, ROAD_TOP + 1, self.area_z), components=[
            {"type": "BoxCollider", "_isTrigger": True, "_size": [12, 4, 1]},
            {"type": "BasketAreaTrigger", "_myBasket": basket, "_myBasketHolder": rack},
        ]))
        self.objects.append(obj("Basket", position=(BASKET_X, ROAD_TOP + BASKET_HEIGHT, self.basket_z), components=[
            {"type": "BasketEndGame", "_basketObject": basket + "/Body",
             "_successBallPositions": [basket + "/Body/InA", basket + "/Body/InB"],
             "_failBallPositions": [basket + "/Body/OutA", basket + "/Body/OutB"],
             "_basketLaticeObject": basket + "/Body/Net"},
        ], children=[
            # The post stands on the road behind the board and reaches its back at the board's middle.
            obj("Pole", position=(0, -BASKET_HEIGHT, 0.62 * RIM_SCALE + 0.15 + 0.87), scale=(1, BASKET_HEIGHT + 1, 0.87),
                components=[mesh("BasketPole", [0.36, 0.39, 0.46, 1])]),
            obj("Body", children=[
                # The board's front meets the rim's bracket.
                obj("Board", position=(0, 1, 0.62 * RIM_SCALE + 0.075), scale=(4.4, 2.8, 0.15),
                    components=[mesh("Backboard", WHITE)]),
                obj("Rim", scale=(RIM_SCALE,) * 3, components=[mesh("Hoop", ORANGE)]),
                # Hangs from the rim; the balls that drop through its volume make it sway.
                obj("Net", layer=IGNORE_RAYCAST, scale=(RIM_SCALE,) * 3, components=[
                    mesh("Net", WHITE),
                    {"type": "BoxCollider", "_isTrigger": True, "_size": [1, 1, 1], "_center": [0, -0.45, 0]},
                    {"type": "NetSway"}]),
                obj("InA", position=(-0.15, 0.25, -0.1)),
                obj("InB", position=(0.15, 0.25, 0.1)),
                # Misses go off the rim's road side, where the ground catches them.
                obj("OutA", position=(-1.3, 0.4, -0.6)),
                obj("OutB", position=(-2.0, 0.3, 0.4)),
                obj("Score", position=(0, -0.5, 0), components=[
                    {"type": "BoxCollider", "_isTrigger": True, "_size": [0.9, 0.5, 0.9]},
                    {"type": "SuccesParticleHandler", "_succesParticle": basket + "/Body/Score/Sparks"},
                ], children=[basket_score_effect()]),
            ]),
        ]))

    def finale(self):
        finish = self.path("Finish")
        self.objects.append(obj("Finish", tag="EndGameTrigger", position=(0, ROAD_TOP + 1, self.finale_z), components=[
            {"type": "BoxCollider", "_isTrigger": True, "_size": [14, 4, 1]},
            {"type": "EndGameTrigger", "_endGameParticles": [finish + "/ConfettiLeft", finish + "/ConfettiRight"]},
        ], children=[
            obj("Line", position=(0, -0.95, 0), scale=(10, 0.05, 0.6), components=[mesh("Box", WHITE)]),
            obj("ConfettiLeft", active=False, position=(-4, 1, 0), components=[line_confetti(0.8)]),
            obj("ConfettiRight", active=False, position=(4, 1, 0), components=[line_confetti(-0.8)]),
        ]))
        area = self.path("Slots")
        slots = []
        for k in range(self.slot_count):
            slot = f"{area}/Slot{k}"
            slots.append(obj(f"Slot{k}", position=(0, ROAD_TOP, 4 * k), components=[
                {"type": "EndGameSlot", "_endPartMeshRenderers": [slot + "/Base", slot + "/Edge"],
                 "_endText": slot + "/Label", "_particleObject": slot + "/Effect", "_targetPos": slot + "/Target"},
            ], children=[
                obj("Base", position=(0, 0.1, 0), scale=(9, 0.2, 3.8), components=[mesh("Box", WHITE)]),
                obj("Edge", position=(0, 0.25, 1.85), scale=(9, 0.1, 0.1), components=[mesh("Box", WHITE)]),
                # Flat on the slot, reading away from the camera: a label never reaches past its own
                # slot on screen, however far down the row it lies.
                obj("Label", position=(0, 0.23, 0), rotation=(90, 0, 0),
                    components=[{"type": "Text3D", "_text": "", "_size": 1.6}]),
                obj("Effect", active=False, position=(0, 0.5, 0), components=[slot_sparkle()]),
                obj("Target", position=(0, 0.2, 0)),
            ]))
        palette = [[0.95, 0.3, 0.3, 1], [0.95, 0.75, 0.2, 1], [0.3, 0.8, 0.4, 1], [0.3, 0.55, 0.95, 1]]
        self.objects.append(obj("Slots", position=(0, 0, self.slots_z), components=[
            {"type": "EndGameArea", "_properties": {"SlotMaterials": [{"color": c} for c in palette],
                                                    "EndGameSlots": [f"{area}/Slot{k}" for k in range(self.slot_count)]}},
        ], children=slots))

    def props(self):
        for i in range(4 + self.index):
            side = -1 if i % 2 == 0 else 1
            z = 20 + i * (self.area_z - 20) / (4 + self.index)
            self.objects.append(obj(f"Balloon{i}", position=(side * 8, ROAD_TOP + 3, z), scale=(1.2, 1.2, 1.2),
                                    components=[mesh("Sphere", [0.9, 0.3 + 0.1 * (i % 4), 0.6, 1], _castShadow=True),
                                                {"type": "BounceObject", "MoveRange": 0.6, "MoveSpeed": 2}]))
        # On the podiums beside the road and on top of the right stand: none bounces where the runner goes.
        for i, (x, y) in enumerate(((-9, ROAD_TOP + 1), (12.5 + 2.4, GROUND_Y + 3.2 + 1), (9, ROAD_TOP + 1))):
            self.objects.append(obj(f"Juggler{i}", position=(x, y, self.basket_z + 6),
                                    components=[mesh("Basketball", LOOK, _castShadow=True),
                                                {"type": "Animator", "_controller": "juggler.json"},
                                                {"type": "RandomJumper"}]))

    def scenery(self):
        """What stands beside the road, to look at only: no collider anywhere under it.

        The land lies below the road at GROUND_Y, so the band and the rack beside the road stay above it.
        Trees and bushes keep clear of the band's side near the machine and the basket, and of the
        balloons' line at X 8; stands face the basket from both sides."""
        p = self.palette
        length = self.end_z + 10
        items = []
        run_to = self.machine_z - 2

        def kerb(name, x, z0, z1, across=False):
            size = (RUN_ROAD_HALF - ROAD_HALF + 0.3, 0.3, 0.3) if across else (0.3, 0.3, z1 - z0)
            items.append(obj(name, position=(x, ROAD_TOP - 0.05, (z0 + z1) / 2), scale=size,
                             components=[{"type": "MeshRenderer", "_shape": "Box",
                                          "_material": {"color": p["kerb"], "banded": True,
                                                        "textureScale": [1, round(max(size[0], size[2]) / 1.5, 3)]}}]))

        for side_name, side in (("Left", -1), ("Right", 1)):
            kerb(f"RunKerb{side_name}", side * (RUN_ROAD_HALF + 0.15), -8, run_to)
            kerb(f"KerbStep{side_name}", side * (ROAD_HALF + RUN_ROAD_HALF + 0.3) / 2, run_to, run_to, across=True)
            kerb(f"Kerb{side_name}", side * (ROAD_HALF + 0.15), run_to, length - 8)
        # Trees both sides and low bushes along the left edge, where nothing else stands, grown at load
        # from a seed; on the band's side near the machine and the basket, trees keep back.
        items.append(obj("Roadside", position=(0, GROUND_Y, 0), components=[{
            "type": "RoadsideScenery", "_seed": self.scenery_seed,
            "_treeZ": vec(4, self.end_z + 30), "_treeStep": vec(13, 18), "_treeJitter": 3,
            "_treeX": vec(10.5, 17), "_trunkHeight": vec(1.6, 2.6), "_crownSize": vec(2.2, 3.2),
            "_clearZ": vec(self.machine_z - 4, self.basket_z + 12), "_clearX": 12.5,
            "_bushZ": vec(10, self.end_z), "_bushStep": vec(9, 14), "_bushX": vec(-8.8, -7.5),
            "_bushSize": vec(1.0, 1.6), "_trunk": p["trunk"], "_leaves": p["leaves"]}]))
        # Stands either side of the basket: steps rising away from the road, and a podium under each
        # outer juggler.
        for side_name, side in (("Left", -1), ("Right", 1)):
            steps = [obj(f"Step{k}", position=(side * (12.5 + 1.2 * k), (1.2 + k) / 2, 0),
                         scale=(1.2, 1.2 + k, 10), components=[mesh("Box", p["stand"] if k % 2 == 0 else WHITE)])
                     for k in range(3)]
            items.append(obj(f"Stand{side_name}", position=(0, GROUND_Y, self.basket_z + 6), children=steps))
            items.append(obj(f"Podium{side_name}", position=(side * 9, (GROUND_Y + ROAD_TOP) / 2, self.basket_z + 6),
                             scale=(2.2, ROAD_TOP - GROUND_Y, 2.2), components=[mesh("Box", p["stand"])]))
        # Far hills give the horizon a shape.
        for k, (x, size) in enumerate(((-70, 60), (45, 80), (110, 50))):
            items.append(obj(f"Hill{k}", position=(x, GROUND_Y, self.end_z + 90 + 20 * k),
                             scale=(size, size * 0.35, size * 0.6), components=[mesh("Sphere", p["hill"])]))
        # The land goes last: drawn after what stands on it, it skips the pixels they cover.
        items.append(obj("Ground", position=(0, GROUND_Y, length / 2), scale=(400, 1, length + 420),
                         components=[mesh("Plane", p["ground"])]))
        self.objects.append(obj("Scenery", children=items))


def generator(number, run_end, frame=None):
    """The component that lays level `number`'s run section at load (game/levels/level_plan.h)."""
    c = {"type": "LevelGenerator", "_level": number, "_difficulty": difficulty(number), "_runStart": RUN_START,
         "_runEnd": run_end, "_laneX": CLAMP_X, "_roadHalfWidth": RUN_ROAD_HALF,
         "_ball": "LevelParts/LooseBall", "_block": "LevelParts/Block", "_oil": "LevelParts/Oil"}
    if frame:
        c["_frame"] = frame
    return c


def level_parts():
    """What the generators copy onto the road, inactive under one root at the world's origin: a loose
    ball, a block (its volume and two halves of its body, which the generator sizes) and an oil patch."""
    red = [0.85, 0.2, 0.2, 1]
    block = obj("Block", tag="Obstacle", position=(0, ROAD_TOP + 0.75, 0), components=[
        {"type": "BoxCollider", "_isTrigger": True, "_size": [1, 1.5, 0.8]},
    ], children=[obj(f"Body{k}", scale=(1, 1.5, 0.8), components=[mesh("Barrier", red)]) for k in "AB"])
    # The volume stands on the puddle and reaches up over the runner's trigger (RUNNER_TRIGGER_Y above
    # the road), so the runner itself steps into the oil, not only the balls.
    oil = obj("Oil", position=(0, ROAD_TOP + 0.1, 0), components=[
        {"type": "BoxCollider", "_isTrigger": True, "_size": [10, OIL_HEIGHT, 0.2],
         "_center": [0, OIL_HEIGHT / 2 - 0.1, 0]},
        {"type": "OilObstacle"},
    ], children=[obj("Puddle", position=(0, -0.08, 0), scale=(9.6, 0.04, 1.2),
                     components=[mesh("OilPuddle", [0.07, 0.06, 0.09, 1], _castShadow=False)])])
    ball = stack_ball("LooseBall", "LevelParts/LooseBall", position=(0, BALL_Y, 0))
    return obj("LevelParts", active=False, children=[ball, block, oil])


def frame_of(number):
    """The frame a generated level copies: the look changes every two levels."""
    return (number - 1) // 2 % len(PALETTES)


def level_frames():
    """The road, machine, basket, finale and scenery of the longest hand-sized level, once per look."""
    frames = []
    for k in range(len(PALETTES)):
        level = Level(HAND_LAYOUTS - 1, root=f"LevelFrames/Frame{k}", palette=k)
        frames.append(obj(level.name, children=level.build_frame()))
    return obj("LevelFrames", active=False, children=frames), Level(HAND_LAYOUTS - 1).run_end


def generated_level(number, run_end):
    k = frame_of(number)
    return obj(f"Level{number}", active=False, components=[
        dict({"type": "LevelTuning"}, **level_tuning(number)),
        dict({"type": "Environment"}, **PALETTES[k]["environment"]),
        generator(number, run_end, frame=f"LevelFrames/Frame{k}")])


# The daily level draws on every piece the generated levels have (the last, the wall, comes at 22),
# at a difficulty of its own: a fair challenge for a bonus, about that of level 13.
DAILY_PIECES_AS = 22
DAILY_DIFFICULTY = 0.5


def daily_level(k, run_end):
    """One of the daily level's layouts, one per look (the date picks it); its generator lays the road
    from the date."""
    gen = generator(DAILY_PIECES_AS, run_end, frame=f"LevelFrames/Frame{k}")
    gen.update({"_daily": True, "_difficulty": DAILY_DIFFICULTY})
    return obj(f"Daily{k}", active=False, components=[
        dict({"type": "LevelTuning"}, **tuning_for(DAILY_DIFFICULTY)),
        dict({"type": "Environment"}, **PALETTES[k]["environment"]), gen])


def scene():
    hand = [Level(i) for i in range(HAND_LAYOUTS)]
    layouts = [level.build() for level in hand]
    frames, frame_run_end = level_frames()
    layouts += [generated_level(n, frame_run_end) for n in range(HAND_LAYOUTS + 1, LEVEL_COUNT + 1)]
    layouts += [daily_level(k, frame_run_end) for k in range(len(PALETTES))]
    objects = managers()
    objects.append(obj("Game", components=[{"type": "GameManager", "levelOffset": LEVEL_OFFSET, "playForStakes": True,
                                            "levels": [f"Levels/Level{n}" for n in range(1, LEVEL_COUNT + 1)],
                                            "dailyLevels": [f"Levels/Daily{k}" for k in range(len(PALETTES))]}]))
    objects.append(camera())
    objects.append(canvas())
    objects.append(runner())
    objects.append(locker_canvas())
    objects.append(settings_canvas())
    objects.append(turn_canvas())
    objects.extend(pools())
    objects.append(effects())
    objects.append(level_parts())
    objects.append(frames)
    objects.append(obj("Levels", children=layouts))
    return {"objects": objects}


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the game scene (content/scenes/game.json) from this script.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 if the scene file is not what this script makes")
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent.parent / "content" / "scenes" / "game.json",
                        help="the scene file (default: content/scenes/game.json of this checkout)")
    args = parser.parse_args(argv)
    text = json.dumps(scene(), indent=1) + "\n"
    if args.check:
        same = args.out.is_file() and args.out.read_text() == text
        if not same:
            print(f"{args.out} is out of date: run tools/make_game_scene.py", file=sys.stderr)
        return 0 if same else 1
    args.out.write_text(text)
    print(f"wrote {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
