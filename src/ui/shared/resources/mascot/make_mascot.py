#!/usr/bin/env python3
"""Draws Tolo, Glimra's mascot, and the application icon as SVG files.

Tolo is a small round peach-coloured creature with round ears and a camera on a
strap. Every picture is built from the same parts so that the poses, the walk
and the light and dark variants stay one character. Run it to rewrite the SVG
files beside it; the program renders those files, never this script.
"""

import math
import os
import sys

OUT = os.path.dirname(os.path.abspath(__file__))

LIGHT = dict(
    outline="#4a2a2e", body_top="#ffc4a8", body_bottom="#f48b70", belly="#ffe9db",
    ear_inner="#ff9aa7", foot="#e9775f", arm="#f9a083", cheek="#ff6f87", eye="#2a1e2c",
    cam_body="#3f4a63", cam_top="#58647f", cam_ring="#aab7d7", lens="#1c2336", glint="#8cc0ff",
    flash="#ffe6a0", button="#ff6b6b", strap="#3f4a63", mouth="#8d3645", tongue="#ff8a8f",
    rim="#ffffff", rim_opacity=0.0, shadow="#5a3434", shadow_opacity=0.14,
)
DARK = dict(LIGHT)
DARK.update(
    outline="#26161d", body_top="#f7b497", body_bottom="#e57d63", belly="#f6dccd",
    arm="#f0957a", foot="#dc6d57", cam_body="#4c5876", cam_top="#66739a", cam_ring="#c2cdea",
    rim="#ffb49a", rim_opacity=0.55, shadow="#000000", shadow_opacity=0.28,
)

OUTLINE = 13

BODY = ("M 0 -612 C 162 -612 262 -500 270 -338 C 280 -160 250 -38 0 -34 "
        "C -250 -38 -280 -160 -270 -338 C -262 -500 -162 -612 0 -612 Z")


def f(x):
    return ("%.2f" % x).rstrip("0").rstrip(".")


class Pose:
    def __init__(self, **kw):
        self.face = 0.0          # sideways shift of the face: a three-quarter view
        self.eyes = "open"       # open, happy, closed
        self.mouth = "smile"     # smile, open, wobble
        self.left_arm = 22.0     # degrees, 0 hangs down, positive swings out to the left
        self.right_arm = -22.0
        self.left_arm_front = False
        self.right_arm_front = False
        self.feet = [(-118, 0, 0), (118, 0, 0)]  # x, lift, tilt
        self.bob = 0.0
        self.tilt = 0.0
        self.camera = True
        self.camera_swing = 0.0
        self.ear_swing = 0.0
        self.photo = False
        self.sweat = False
        self.sparkles = False
        self.brows = None
        self.__dict__.update(kw)


def gradient_defs(c, uid):
    return (
        f'<linearGradient id="body{uid}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{c["body_top"]}"/><stop offset="1" stop-color="{c["body_bottom"]}"/>'
        f'</linearGradient>'
        f'<radialGradient id="lens{uid}" cx="0.38" cy="0.34" r="0.75">'
        f'<stop offset="0" stop-color="{c["glint"]}"/><stop offset="0.45" stop-color="#3a5590"/>'
        f'<stop offset="1" stop-color="{c["lens"]}"/></radialGradient>'
        f'<filter id="glow{uid}" x="-20%" y="-20%" width="140%" height="140%">'
        f'<feGaussianBlur stdDeviation="16"/></filter>'
        f'<radialGradient id="shadow{uid}" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="{c["shadow"]}" stop-opacity="{c["shadow_opacity"]}"/>'
        f'<stop offset="1" stop-color="{c["shadow"]}" stop-opacity="0"/></radialGradient>'
    )


def stroke(c, width=OUTLINE, colour=None):
    return f'stroke="{colour or c["outline"]}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def arm(c, side, angle):
    px = 232 * side
    return (f'<g transform="translate({f(px)} -318) rotate({f(angle)})">'
            f'<rect x="-41" y="-26" width="82" height="196" rx="41" fill="{c["arm"]}" {stroke(c)}/>'
            f'<path d="M -18 132 Q 0 146 18 132" fill="none" stroke="{c["outline"]}" stroke-width="7" '
            f'stroke-linecap="round" opacity="0.45"/></g>')


def ear(c, side, p):
    x = 172 * side + p.face * 0.35
    return (f'<g transform="translate({f(x)} -560) rotate({f(side * 14 + p.ear_swing)})">'
            f'<ellipse cx="0" cy="-40" rx="74" ry="84" fill="{c["arm"]}" {stroke(c)}/>'
            f'<ellipse cx="0" cy="-36" rx="40" ry="48" fill="{c["ear_inner"]}"/></g>')


def foot(c, x, lift, tilt):
    return (f'<g transform="translate({f(x)} {f(-26 - lift)}) rotate({f(tilt)})">'
            f'<ellipse cx="0" cy="0" rx="96" ry="46" fill="{c["foot"]}" {stroke(c)}/>'
            f'<path d="M -40 -14 Q -20 -30 4 -24" fill="none" stroke="#ffffff" stroke-width="9" '
            f'stroke-linecap="round" opacity="0.35"/></g>')


def eyes(c, p):
    out = []
    for side in (-1, 1):
        # In a three-quarter view the far eye sits closer to the middle and narrows.
        far = (side < 0 and p.face > 0) or (side > 0 and p.face < 0)
        squeeze = 1 - min(abs(p.face) / 260, 0.25) if far else 1.0
        x = side * 96 * (0.82 if far else 1.0) + p.face
        if p.eyes == "open":
            out.append(
                f'<g transform="translate({f(x)} -410) scale({f(squeeze)} 1)">'
                f'<ellipse cx="0" cy="0" rx="40" ry="52" fill="{c["eye"]}"/>'
                f'<circle cx="-13" cy="-19" r="15" fill="#ffffff"/>'
                f'<circle cx="13" cy="16" r="7" fill="#ffffff" opacity="0.8"/></g>')
        elif p.eyes == "happy":
            out.append(
                f'<path d="M {f(x - 38 * squeeze)} -396 Q {f(x)} -452 {f(x + 38 * squeeze)} -396" '
                f'fill="none" {stroke(c, 17, c["eye"])}/>')
        else:  # closed tight, the way one winces
            d = side * -1
            out.append(
                f'<path d="M {f(x - 36 * d)} -436 L {f(x + 30 * d)} -410 L {f(x - 36 * d)} -384" '
                f'fill="none" {stroke(c, 16, c["eye"])}/>')
    if p.brows == "worried":
        for side in (-1, 1):
            x = side * 96 + p.face
            out.append(f'<path d="M {f(x - 36)} {-488 - (10 if side > 0 else -10) * -1} '
                       f'L {f(x + 36)} {-488 + (10 if side > 0 else -10) * -1}" fill="none" '
                       f'{stroke(c, 12, c["eye"])} opacity="0.85"/>')
    return "".join(out)


def cheeks(c, p):
    out = []
    for side in (-1, 1):
        far = (side < 0 and p.face > 0) or (side > 0 and p.face < 0)
        x = side * 168 * (0.8 if far else 1.0) + p.face
        out.append(f'<ellipse cx="{f(x)}" cy="-334" rx="{f(40 if far else 46)}" ry="27" '
                   f'fill="{c["cheek"]}" opacity="0.45"/>')
    return "".join(out)


def mouth(c, p):
    x = p.face
    if p.mouth == "open":
        return (f'<path d="M {f(x - 46)} -352 Q {f(x)} -350 {f(x + 46)} -352 Q {f(x + 40)} -290 {f(x)} -288 '
                f'Q {f(x - 40)} -290 {f(x - 46)} -352 Z" fill="{c["mouth"]}" {stroke(c, 10)}/>'
                f'<path d="M {f(x - 22)} -300 Q {f(x)} -322 {f(x + 22)} -300 Q {f(x)} -289 {f(x - 22)} -300 Z" '
                f'fill="{c["tongue"]}"/>')
    if p.mouth == "wobble":
        return (f'<path d="M {f(x - 44)} -318 Q {f(x - 22)} -342 {f(x)} -322 Q {f(x + 22)} -302 {f(x + 44)} -326" '
                f'fill="none" {stroke(c, 11)}/>')
    return f'<path d="M {f(x - 38)} -344 Q {f(x)} -304 {f(x + 38)} -344" fill="none" {stroke(c, 12)}/>'


def camera(c, p):
    x = p.face * 0.7
    strap = "".join(
        f'<path d="M {f(side * 88 + x)} -214 Q {f(side * 190 + x * 0.5)} -236 {f(side * 266)} -296" fill="none" '
        f'stroke="{c["strap"]}" stroke-width="16" stroke-linecap="round"/>' for side in (-1, 1))
    cam = (f'<g transform="translate({f(x)} -226) rotate({f(p.camera_swing)}) translate(0 0)">'
           f'<rect x="-62" y="-34" width="62" height="40" rx="10" fill="{c["cam_top"]}" {stroke(c, 10)}/>'
           f'<rect x="-106" y="-8" width="212" height="136" rx="28" fill="{c["cam_body"]}" {stroke(c, 11)}/>'
           f'<rect x="-106" y="22" width="212" height="22" fill="{c["cam_top"]}" opacity="0.55"/>'
           f'<circle cx="0" cy="62" r="50" fill="{c["cam_ring"]}" {stroke(c, 10)}/>'
           f'<circle cx="0" cy="62" r="34" fill="url(#lens{{uid}})"/>'
           f'<circle cx="-11" cy="50" r="9" fill="#ffffff" opacity="0.85"/>'
           f'<rect x="58" y="8" width="30" height="18" rx="5" fill="{c["flash"]}"/>'
           f'<circle cx="74" cy="-6" r="9" fill="{c["button"]}" {stroke(c, 6)}/>'
           f'</g>')
    return strap, cam


def photo_card(c):
    # A print held out in front, cracked across: the photo that would not open.
    return (
        '<g transform="translate(0 -250) rotate(-6)">'
        f'<rect x="-150" y="-122" width="300" height="250" rx="12" fill="#fffaf4" {stroke(c, 11)}/>'
        '<rect x="-124" y="-98" width="248" height="170" rx="4" fill="#9fd3f2"/>'
        '<circle cx="68" cy="-56" r="24" fill="#ffd66b"/>'
        '<path d="M -124 72 L -124 20 L -62 -34 L -10 16 L 30 -12 L 124 56 L 124 72 Z" fill="#5fae7b"/>'
        '<path d="M -124 72 L -124 44 L -40 10 L 40 40 L 124 30 L 124 72 Z" fill="#3f8e62"/>'
        f'<path d="M -20 -98 L 6 -52 L -18 -14 L 16 24 L -6 72" fill="none" stroke="#fffaf4" stroke-width="14" '
        'stroke-linejoin="round"/>'
        f'<path d="M -20 -98 L 6 -52 L -18 -14 L 16 24 L -6 72" fill="none" {stroke(c, 5)}/>'
        '</g>')


def sweat(c):
    return ('<g transform="translate(268 -520) rotate(12)">'
            f'<path d="M 0 -46 C 18 -14 30 4 30 22 C 30 40 16 52 0 52 C -16 52 -30 40 -30 22 C -30 4 -18 -14 0 -46 Z" '
            f'fill="#9fd6ff" {stroke(c, 8)}/>'
            '<ellipse cx="-9" cy="18" rx="7" ry="12" fill="#ffffff" opacity="0.8"/></g>')


def sparkle(x, y, r, colour):
    return (f'<path d="M {f(x)} {f(y - r)} Q {f(x + r * 0.18)} {f(y - r * 0.18)} {f(x + r)} {f(y)} '
            f'Q {f(x + r * 0.18)} {f(y + r * 0.18)} {f(x)} {f(y + r)} Q {f(x - r * 0.18)} {f(y + r * 0.18)} '
            f'{f(x - r)} {f(y)} Q {f(x - r * 0.18)} {f(y - r * 0.18)} {f(x)} {f(y - r)} Z" fill="{colour}"/>')


def character(c, p, uid):
    """Tolo in local units: standing on y = 0, centred on x = 0, about 690 high."""
    parts = []
    shadow = f'<ellipse cx="0" cy="-8" rx="{f(250 - abs(p.bob) * 1.2)}" ry="34" fill="url(#shadow{uid})"/>'
    body = []
    # Back to front: the arms that are behind, ears, body, belly, face, camera, front arms.
    if not p.left_arm_front:
        body.append(arm(c, -1, p.left_arm))
    if not p.right_arm_front:
        body.append(arm(c, 1, p.right_arm))
    body.append(ear(c, -1, p))
    body.append(ear(c, 1, p))
    body.append(f'<path d="{BODY}" fill="url(#body{uid})" {stroke(c)}/>')
    body.append(f'<ellipse cx="{f(p.face * 0.6)}" cy="-212" rx="178" ry="150" fill="{c["belly"]}"/>')
    body.append(f'<path d="M -150 -540 Q -60 -590 40 -578" fill="none" stroke="#ffffff" stroke-width="18" '
                f'stroke-linecap="round" opacity="0.4"/>')
    body.append(cheeks(c, p))
    body.append(eyes(c, p))
    body.append(mouth(c, p))
    if p.camera:
        strap, cam = camera(c, p)
        body.append(strap)
        body.append(cam.replace("{uid}", uid))
    if p.photo:
        body.append(photo_card(c))
    if p.left_arm_front:
        body.append(arm(c, -1, p.left_arm))
    if p.right_arm_front:
        body.append(arm(c, 1, p.right_arm))
    if p.sweat:
        body.append(sweat(c))
    upper = "".join(body)
    feet = "".join(foot(c, x, lift, tilt) for (x, lift, tilt) in p.feet)
    rim = ""
    if c["rim_opacity"] > 0:
        # A soft light edge round the whole figure, so it stands out on a dark ground.
        rim_parts = (f'<path d="{BODY}"/>'
                     + "".join(f'<g transform="translate({f(172 * s + p.face * 0.35)} -560) rotate({f(s * 14 + p.ear_swing)})">'
                               f'<ellipse cx="0" cy="-40" rx="74" ry="84"/></g>' for s in (-1, 1)))
        rim = (f'<g fill="{c["rim"]}" stroke="{c["rim"]}" stroke-width="40" stroke-linejoin="round" '
               f'filter="url(#glow{uid})" opacity="{c["rim_opacity"]}" transform="translate(0 {f(-p.bob)}) rotate({f(p.tilt)} 0 -300)">'
               f'{rim_parts}</g>')
    sparkles = ""
    if p.sparkles:
        sparkles = (sparkle(-330, -640, 34, "#ffc857") + sparkle(350, -770, 26, "#ff8fab")
                    + sparkle(430, -600, 18, "#ffc857"))
    return (shadow + rim + feet
            + f'<g transform="translate(0 {f(-p.bob)}) rotate({f(p.tilt)} 0 -300)">{upper}</g>' + sparkles)


def document(width, height, content, defs, view=None):
    vb = view or (0, 0, width, height)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{" ".join(f(v) for v in vb)}">\n'
            f'<defs>{defs}</defs>\n{content}\n</svg>\n')


def place(content, x, y, scale):
    return f'<g transform="translate({f(x)} {f(y)}) scale({f(scale)})">{content}</g>'


def walk_pose(phase):
    """The walk at a point of its loop (0..1): a three-quarter view striding right."""
    t = 2 * math.pi * phase
    stride = 112
    feet = []
    for offset, depth in ((0.0, -1), (math.pi, 1)):
        a = t + offset
        x = -stride * math.cos(a) + 34 * depth
        lift = 62 * max(0.0, math.sin(a)) ** 1.4
        tilt = -14 * max(0.0, math.sin(a)) * (1 if math.cos(a) > 0 else -0.4)
        feet.append((x, lift, tilt))
    # The far foot first, so the near one overlaps it.
    feet.sort(key=lambda ft: 0)
    bob = 20 * (1 - abs(math.cos(t)))
    return Pose(
        face=62, eyes="open", mouth="smile",
        left_arm=18 + 26 * math.cos(t), right_arm=-18 + 26 * math.cos(t + math.pi) * -1,
        right_arm_front=True,
        feet=feet, bob=bob, tilt=4 + 2.5 * math.sin(t),
        camera_swing=7 * math.sin(2 * t - 1.2), ear_swing=4 * math.sin(2 * t - 0.8),
    )


WALK_W, WALK_H = 1510, 1024
WALK_CROP_X, WALK_CROP_W = 143, 1224
WALK_SCALE = 1.22
WALK_FEET_Y = 972


def walk_picture(c, phase, uid, doubled=False):
    p = walk_pose(phase)
    body = place(character(c, p, uid), WALK_W / 2, WALK_FEET_Y, WALK_SCALE)
    if doubled:
        # The still of the walk is kept at twice the pixel size of the frames, with
        # the same drawing: its size doubles and its view box stays.
        return document(WALK_W * 2, WALK_H * 2, body, gradient_defs(c, uid), (0, 0, WALK_W, WALK_H))
    return document(WALK_W, WALK_H, body, gradient_defs(c, uid))


def standing(c, uid):
    p = Pose(eyes="happy", mouth="open", right_arm=-148, left_arm=20, sparkles=True, face=0)
    body = place(character(c, p, uid), 512, 968, 1.12)
    return document(1024, 1024, body, gradient_defs(c, uid))


def error_close(c, uid):
    p = Pose(eyes="closed", mouth="wobble", brows="worried", camera=False, photo=True,
             left_arm=-62, right_arm=62, left_arm_front=True, right_arm_front=True, sweat=True, face=0)
    body = place(character(c, p, uid), 512, 968, 1.12)
    return document(1024, 1024, body, gradient_defs(c, uid))


def icon():
    c = LIGHT
    uid = "i"
    defs = (gradient_defs(c, uid)
            + '<linearGradient id="tile" x1="0" y1="0" x2="0.4" y2="1">'
              '<stop offset="0" stop-color="#ffcdb4"/><stop offset="0.55" stop-color="#fb9e9e"/>'
              '<stop offset="1" stop-color="#f06a9a"/></linearGradient>'
              '<clipPath id="tileclip"><rect x="64" y="64" width="896" height="896" rx="200"/></clipPath>')
    p = Pose(eyes="open", mouth="smile", camera=False, left_arm=20, right_arm=-20)
    head = place(character(c, p, uid), 512, 1290, 1.3)
    print_card = (
        '<g transform="translate(512 330) rotate(-7)">'
        '<rect x="-250" y="-220" width="500" height="400" rx="26" fill="#fffaf4"/>'
        '<rect x="-212" y="-184" width="424" height="300" rx="10" fill="#a6d8f4"/>'
        '<circle cx="110" cy="-104" r="44" fill="#ffd66b"/>'
        '<path d="M -212 116 L -212 30 L -110 -60 L -20 26 L 50 -20 L 212 96 L 212 116 Z" fill="#5fae7b"/>'
        '<path d="M -212 116 L -212 70 L -70 16 L 60 66 L 212 50 L 212 116 Z" fill="#3f8e62"/>'
        '</g>')
    content = ('<rect x="64" y="64" width="896" height="896" rx="200" fill="url(#tile)"/>'
               f'<g clip-path="url(#tileclip)">{print_card}{head}</g>'
               '<rect x="64" y="64" width="896" height="896" rx="200" fill="none" stroke="#ffffff" '
               'stroke-opacity="0.35" stroke-width="6"/>')
    return document(1024, 1024, content, defs)


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    write("Tolo.svg", standing(LIGHT, "l"))
    write("Tolo-dark.svg", standing(DARK, "d"))
    write("Tolo-ErrorClose.svg", error_close(DARK | {"rim_opacity": 0.4, "outline": LIGHT["outline"],
                                                     "body_top": LIGHT["body_top"],
                                                     "body_bottom": LIGHT["body_bottom"],
                                                     "belly": LIGHT["belly"], "arm": LIGHT["arm"],
                                                     "foot": LIGHT["foot"]}, "e"))
    write("Tolo-Loading.svg", walk_picture(LIGHT, 0.0, "l", doubled=True))
    write("Tolo-Loading-dark.svg", walk_picture(DARK, 0.0, "d", doubled=True))
    walk_colours = dict(LIGHT, rim_opacity=0.4, rim="#ffb49a")
    for n in range(1, 13):
        write("Tolo-Loading-Walk-%02d.svg" % n, walk_picture(walk_colours, (n - 1) / 12, "w"))
    with open(os.path.join(OUT, "..", "glimra-icon.svg"), "w", encoding="utf-8") as out:
        out.write(icon())


if __name__ == "__main__":
    sys.exit(main())
