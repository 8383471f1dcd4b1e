import Vexlo

// Compose's file dialog: several files at once. Made from its file when compose opens, so the
// dialogs module is not read with the window (see FilePanel).
FilePanel {
    several: true
}
