import QtQuick
import QtQuick.Controls
import Vexlo

// Keeps each page of a stack with the identity that opened it. A page closes, with the pages
// above it, when its owner's session ends (sign-out, expiry, deletion, the company session
// ended or replaced). On a switch of mailbox a page closes too, unless it follows the new
// account (`ownerFollows: true`: it shows what the providers give, which reload for the new
// account) or stays with its owner (`ownerStays: true`: compose, which still sends from the
// mailbox it was opened in). A page of the company session says `ownerKind: "company"`.
//   PageOwners { stack: pages }
QtObject {
    id: owners

    required property StackView stack
    // False while nothing of the session may be read yet (the window's start).
    property bool watching: true
    // The owner's name of each page above the first, in stack order: {item, key}.
    property var entries: []

    function keyOf(item) {
        for (const entry of entries) {
            if (entry.item === item)
                return entry.key;
        }
        return undefined;
    }

    // Names the owner of every page that came since the last look: the identity active now.
    function adopt() {
        const kept = [];
        for (let i = 1; i < stack.depth; ++i) {
            const item = stack.get(i, StackView.DontLoad);
            if (!item)
                continue;
            let key = keyOf(item);
            if (key === undefined)
                key = App.ownerKey(item.ownerKind === "company" ? "company" : "");
            kept.push({ item: item, key: key });
        }
        entries = kept;
    }

    // Closes the lowest page whose owner ended or, not following, is no longer active.
    function check() {
        for (let i = 1; i < stack.depth; ++i) {
            const item = stack.get(i, StackView.DontLoad);
            const key = keyOf(item);
            // A page opened with nobody signed in (registration) belongs to no session.
            if (!item || key === undefined || key === "")
                continue;
            const company = item.ownerKind === "company";
            const ended = !App.ownerAlive(key);
            const left = company ? key !== App.ownerKey("company") : !App.ownerActive(key);
            if (ended || (left && item.ownerStays !== true && item.ownerFollows !== true)) {
                stack.pop(stack.get(i - 1, StackView.DontLoad), StackView.Immediate);
                break;
            }
            if (left && item.ownerFollows === true)
                entries = entries.map((entry) => entry.item === item
                    ? { item: item, key: App.ownerKey(company ? "company" : "") } : entry);
        }
        adopt();
    }

    property Connections pushes: Connections {
        target: owners.stack
        function onDepthChanged() { owners.adopt() }
    }

    property Connections sessions: Connections {
        target: owners.watching ? App.auth : null
        function onStateChanged() { owners.check() }
    }
}
