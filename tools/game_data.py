"""The game's data both scene generators write (tools/make_menu_scene.py, the main menu, and
tools/make_driving_scenes.py, the driving scenes): the garage's cars, the levels, the back key
and the colours of the interface."""

# The garage's cars, in garage order (their models are tools/make_models.py's), and what each
# costs; the first is the player's from the start.
CAR_COUNT = 10
CAR_PRICES = [0, 3000, 6000, 9000, 15000, 20000, 30000, 45000, 60000, 80000]

# Levels of each of Parking and Career.
LEVELS = 24

# The game's back key (Escape, a game controller's Start), as on a phone: it presses the back
# button, is the "no" of every offer and confirm panel, closes the menu's paint palettes, and
# in a driving scene pauses, resumes and leaves a finished or lost run for the menu.
BACK_KEY = "Escape"

# Colours of the interface, tinting the white Button and Panel pictures (docs/ART.md).
PANEL_BG = [0.08, 0.09, 0.12, 0.92]
DIM = [0, 0, 0, 0.65]
BOX = [0.16, 0.18, 0.24, 1]
BUTTON = [0.20, 0.45, 0.80, 1]
BUTTON_OK = [0.20, 0.65, 0.30, 1]
BUTTON_NO = [0.55, 0.20, 0.20, 1]
BUTTON_DARK = [0.25, 0.27, 0.33, 1]
GOLD = [1.00, 0.80, 0.15, 1]
WHITE = [1, 1, 1, 1]
