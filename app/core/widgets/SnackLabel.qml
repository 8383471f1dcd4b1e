import QtQuick
import Vexlo

// The text of a snack bar in the theme's look (white, 14, weight 500), always plain text: a
// snack bar often carries a server's message.
//   SnackLabel { text: message }
AppText {
    textStyle: AppTypography.body(App.c).withSize(14).withWeight(500).withColor("white")
    wrapMode: Text.Wrap
    Accessible.role: Accessible.AlertMessage
}
