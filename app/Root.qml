import QtQuick
import QtQuick.Controls
import Vexlo

// The screen that fits the session stage. A change of screen cross-fades over 200 ms: the
// incoming screen eases in, the outgoing one fades out linearly and is then destroyed. A change
// of state that keeps the screen (another active mailbox) leaves it, and its local state, alone.
Item {
    id: root

    // The screen on display.
    property Item current: null
    readonly property string key: rootSwitch.key
    // Never shorter than the system's text scaling asks for within 0.9 to 1.6.
    readonly property real textScale: rootSwitch.textScale

    clip: true

    RootSwitch {
        id: rootSwitch

        state: App.auth.state
        onKeyChanged: root.show(key)
    }

    // A screen's component, or the file of a screen that is read only when it is shown.
    function pageFor(key) {
        switch (key) {
        case "2fa": return twoFactorPage;
        case "login":
        case "company":
        case "inbox": return rootSwitch.screenFor(key).toString();
        default: return splashPage;
        }
    }

    function show(key) {
        if (current && current.key === key)
            return;
        const previous = current;
        const next = slot.createObject(root, { page: pageFor(key), key: key,
                                               opacity: previous ? 0 : 1 });
        current = next;
        if (previous) {
            previous.leave();
            next.enter();
        }
    }

    // Opens a page of its own above the root, when the root lies on a page stack.
    function openPage(page) {
        if (StackView.view)
            StackView.view.push(page);
    }

    Component.onCompleted: show(rootSwitch.key)

    Component {
        id: slot

        Item {
            id: slotItem

            property var page
            property string key

            anchors.fill: parent ? parent : undefined

            function enter() { fadeIn.start(); }
            function leave() {
                enabled = false;
                fadeOut.start();
            }

            Loader {
                id: screen

                anchors.fill: parent
                Component.onCompleted: {
                    if (typeof slotItem.page === "string")
                        source = slotItem.page;
                    else
                        sourceComponent = slotItem.page;
                }
            }

            Connections {
                target: screen.item
                ignoreUnknownSignals: true

                function onSignUpRequested() { root.openPage(rootSwitch.screenFor("register")); }
            }

            NumberAnimation {
                id: fadeIn

                target: slotItem
                property: "opacity"
                from: 0
                to: 1
                duration: 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.2, 0.7, 0.3, 1.0, 1, 1]
            }

            NumberAnimation {
                id: fadeOut

                target: slotItem
                property: "opacity"
                to: 0
                duration: 200
                easing.type: Easing.Linear
                onFinished: slotItem.destroy()
            }
        }
    }

    Component { id: splashPage; SplashScreen {} }
    Component {
        id: twoFactorPage

        Loader {
            Component.onCompleted: {
                if (rootSwitch.twoFactorScreen.toString() === "")
                    sourceComponent = twoFactorPlaceholder;
                else
                    source = rootSwitch.twoFactorScreen;
            }
        }
    }
    Component {
        id: twoFactorPlaceholder

        Rectangle {
            color: App.c.background

            SecondaryButton {
                anchors.centerIn: parent
                width: 200
                label: App.l.text("loginCancel")
                onClicked: App.auth.cancelTwoFactor()
            }
        }
    }
}
