import QtQuick
import QtQuick.Controls
import Vexlo

// Keeps each page of a stack with the identity that opened it. A page closes when its owner's
// session ends (sign-out, expiry, deletion, the company session ended or replaced). On a switch
// of mailbox a page closes too, unless it follows the new account (`ownerFollows: true`: it is
// handed the new owner, for which its models reload) or stays with its owner
// (`ownerStays: true`: compose, which still sends from the mailbox it was opened in). A page of
// the company session says `ownerKind: "company"`.
//
// A page whose models act for an owner names it itself, when it is made, in `owner` (a
// PageOwner key: `property string owner: App.ownerKey()`, or the one it is pushed with) and
// hands it down; the owner of any other page is noted here when it comes. A page that closes
// takes with it the pages above it, except those that stay with their own owner and can be
// made again (`ownerRestack()` gives the page and the properties to push): those are pushed
// again over what is left.
//   PageOwners { stack: pages }
QtObject {
    id: owners

    required property StackView stack
    // False while nothing of the session may be read yet (the window's start).
    property bool watching: true
    // The owner's name of each page above the first that names none itself: {item, key}.
    property var entries: []

    function kindOf(item) {
        return item.ownerKind === "company" ? "company" : "";
    }

    function keyOf(item) {
        if (!item)
            return undefined;
        if (item.owner !== undefined)
            return item.owner;
        for (const entry of entries) {
            if (entry.item === item)
                return entry.key;
        }
        return undefined;
    }

    // Notes the owner of every page that came since the last look and names none itself: the
    // identity active now.
    function adopt() {
        const kept = [];
        for (let i = 1; i < stack.depth; ++i) {
            const item = stack.get(i, StackView.DontLoad);
            if (!item || item.owner !== undefined)
                continue;
            let key = keyOf(item);
            if (key === undefined)
                key = App.ownerKey(kindOf(item));
            kept.push({ item: item, key: key });
        }
        entries = kept;
    }

    // Whether the owner of `item` is no longer the active one of its kind.
    function left(item, key) {
        return kindOf(item) === "company" ? key !== App.ownerKey("company") : !App.ownerActive(key);
    }

    // Whether `item` closes by its own owner.
    function closes(item) {
        const key = keyOf(item);
        // A page opened with nobody signed in (registration) belongs to no session.
        if (!item || key === undefined || key === "")
            return false;
        return !App.ownerAlive(key)
            || (left(item, key) && item.ownerStays !== true && item.ownerFollows !== true);
    }

    // Closes the lowest page whose owner ended or, not following, is no longer active, with the
    // pages above it but those that stay; then hands each following page its new owner.
    function check() {
        for (let i = 1; i < stack.depth; ++i) {
            if (!closes(stack.get(i, StackView.DontLoad)))
                continue;
            const again = [];
            for (let j = i + 1; j < stack.depth; ++j) {
                const above = stack.get(j, StackView.DontLoad);
                if (above && typeof above.ownerRestack === "function" && !closes(above))
                    again.push(above.ownerRestack());
            }
            stack.pop(stack.get(i - 1, StackView.DontLoad), StackView.Immediate);
            for (const page of again)
                stack.push(page.page, page.properties, StackView.Immediate);
            break;
        }
        for (let i = 1; i < stack.depth; ++i) {
            const item = stack.get(i, StackView.DontLoad);
            const key = keyOf(item);
            if (!item || item.ownerFollows !== true || key === undefined || key === "" || !left(item, key))
                continue;
            const next = App.ownerKey(kindOf(item));
            if (item.owner !== undefined)
                item.owner = next;
            else
                entries = entries.map((entry) => entry.item === item ? { item: item, key: next } : entry);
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
