import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The task pickers and the edit actions built on them. Each picker takes the control that was
// clicked (`anchor`: on wide windows a single choice opens as a menu under it) and calls
// `done` once with the answer:
//   pickStatus      the status, or undefined when dismissed
//   pickPriority    {value: priority or undefined for "—"}, or undefined when dismissed
//   pickGroup       the group id, or undefined (at once, showing nothing, without groups)
//   pickDate        {value: date, or null for "Clear"}, or undefined ("Cancel", dismissed)
//   pickColor       the palette colour, or undefined
//   pickAssignees   the chosen people (maybe none), or undefined
//   askName         {name, domain}, or undefined; with `saveWith`, only once it is saved
//   confirm         true only for "Delete"
// The pickers belong to this item: they close with the screen that holds it. The edit actions
// apply the answer at once through `edits` and report a refusal on `snacks`, which the
// caller takes before the picker opens.
//   TaskPickers { id: pickers; edits: taskEdits }   ...   pickers.editStatus(cell, task, App.snacks)
Item {
    id: root

    required property TaskEdits edits
    readonly property bool wide: TaskText.isWide(Window.width)
    // The picker open now, for tests and for closing it with the screen.
    property var openPicker: null

    function anchorPoint(anchor) {
        if (!anchor)
            return Qt.point(0, 0)
        const p = anchor.mapToItem(Overlay.overlay, 0, anchor.height)
        return Qt.point(p.x, p.y)
    }

    function show(component, props, done) {
        const picker = component.createObject(root, props)
        picker.finished.connect((result) => {
            if (root.openPicker === picker)
                root.openPicker = null
            done(result)
        })
        openPicker = picker
        picker.open()
        return picker
    }

    function choose(anchor, title, options, current, captionOf, leadingOf, done) {
        return show(choiceComponent, {
            shape: wide ? "menu" : "sheet", at: anchorPoint(anchor), title: title, options: options,
            current: current, captionOf: captionOf, leadingOf: leadingOf
        }, done)
    }

    function pickStatus(anchor, current, done) {
        choose(anchor, App.l.text("taskStatusTitle"), TaskText.statuses, current,
               (s) => TaskText.statusLabel(App.l, s), (s) => ({ color: TaskText.statusColor(App.c, s) }),
               (picked) => done(picked === undefined ? undefined : picked.value))
    }

    function pickPriority(anchor, current, done) {
        choose(anchor, App.l.text("taskPriorityTitle"), TaskText.priorities, current,
               (p) => TaskText.priorityLabel(App.l, p),
               (p) => (p === undefined || p === null ? { dash: true } : { flag: TaskText.priorityColor(App.c, p) }),
               done)
    }

    function pickGroup(anchor, board, current, done) {
        const groups = board ? board.groups : []
        if (groups.length === 0) {
            done(undefined)
            return
        }
        const ids = groups.map((g) => g.id)
        const byId = (id) => groups.find((g) => g.id === id)
        const selected = current !== undefined && current !== null ? current : ids[0]
        choose(anchor, App.l.text("taskGroupTitle"), ids, selected, (id) => byId(id).name,
               (id) => ({ color: TaskText.groupColor(App.c, byId(id)) }),
               (picked) => done(picked === undefined ? undefined : picked.value))
    }

    function pickDate(anchor, current, title, done) {
        show(dateComponent, { title: title, current: current }, done)
    }

    function pickColor(anchor, current, done) {
        show(colorComponent, { current: current },
             (picked) => done(picked === undefined ? undefined : picked.value))
    }

    function pickAssignees(anchor, current, domain, done) {
        show(assigneeComponent, { shape: wide ? "dialog" : "sheet", current: current, domain: domain },
             (picked) => done(picked === undefined ? undefined : picked.value))
    }

    // With `saveWith(answer, saved)`, the question stays open until the answer is saved
    // (saved(true)); a refusal (saved(false)) leaves it open with what was typed.
    function askName(anchor, hint, title, domains, initial, done, saveWith) {
        show(nameComponent, { shape: wide ? "dialog" : "sheet", hint: hint, title: title,
                              domains: domains || [], initial: initial || "", saveWith: saveWith || null },
             (picked) => done(picked === undefined ? undefined : picked.value))
    }

    function confirm(anchor, message, title, done) {
        show(confirmComponent, { title: title, message: message },
             (picked) => done(picked !== undefined && picked.value === true))
    }

    // The edit sheet for `task` (undefined for a new task in the view of board `viewBoard`).
    // Its "Delete" asks first, then deletes with the refusal on `snacks`. `done` is called
    // once the sheet and what follows it are over.
    function openEditor(task, viewBoard, snacks, done) {
        show(editorComponent, { task: task, viewBoard: viewBoard }, (result) => {
            if (result === undefined || result.value !== "delete") {
                if (done)
                    done()
                return
            }
            confirm(null, task.title, App.l.text("taskDeleteQuestion"), (yes) => {
                if (yes)
                    edits.remove(task, snacks)
                if (done)
                    done()
            })
        })
    }

    // --- edit actions: the picker, then the change with its refusal on `snacks` ----------

    function editStatus(anchor, task, snacks, done) {
        pickStatus(anchor, TaskText.effectiveStatus(task), (status) => {
            if (status !== undefined)
                edits.setStatus(task, status, snacks, done)
        })
    }

    function editPriority(anchor, task, snacks, done) {
        pickPriority(anchor, task.priority, (picked) => {
            if (picked !== undefined)
                edits.setPriority(task, picked.value, snacks, done)
        })
    }

    function editDue(anchor, task, snacks, done) {
        pickDate(anchor, task.dueAt, App.l.text("taskDueTitle"), (picked) => {
            if (picked !== undefined)
                edits.setDue(task, picked.value, snacks, done)
        })
    }

    function editStart(anchor, task, snacks, done) {
        pickDate(anchor, task.startAt, App.l.text("taskStartTitle"), (picked) => {
            if (picked !== undefined)
                edits.setStart(task, picked.value, snacks, done)
        })
    }

    function editGroup(anchor, task, board, snacks, done) {
        pickGroup(anchor, board, task.groupId, (id) => {
            if (id !== undefined)
                edits.moveToGroup(task, id, snacks, done)
        })
    }

    function editPeople(anchor, task, board, snacks, done) {
        pickAssignees(anchor, task.assignees, board ? board.domain : undefined, (people) => {
            if (people !== undefined)
                edits.setAssignees(task, people, snacks, done)
        })
    }

    // A group the user names, added at the end of `board`'s groups in the first palette colour
    // its groups do not use (newTaskGroup). The question stays until the group is added;
    // `done(true)` follows it.
    function newGroup(anchor, board, snacks, done) {
        askName(anchor, App.l.text("taskGroupNameHint"), App.l.text("taskNewGroup"), [], "", (answer) => {
            if (answer !== undefined && done)
                done(true)
        }, (answer, saved) => edits.addGroup(board, answer.name, snacks, saved))
    }

    // A board the user names (choosing its domain among `managed` when there are two or
    // more), created on the server; `created(board)` follows unless it is refused.
    function newBoard(anchor, managed, snacks, created) {
        const domains = managed && managed.length >= 2 ? managed : []
        let made = null
        askName(anchor, App.l.text("taskBoardNameHint"), App.l.text("taskNewBoard"), domains, "", (answer) => {
            if (answer !== undefined && created)
                created(made)
        }, (answer, saved) => {
            edits.addBoard(answer.name, domains.length >= 2 ? answer.domain : undefined, snacks, (ok, board) => {
                if (ok)
                    made = board
                saved(ok)
            })
        })
    }

    Component {
        id: choiceComponent
        TaskChoicePicker {}
    }
    Component {
        id: dateComponent
        TaskDatePicker {}
    }
    Component {
        id: colorComponent
        TaskColorPicker {}
    }
    Component {
        id: assigneeComponent
        TaskAssigneePicker {
            edits: root.edits
        }
    }
    Component {
        id: nameComponent
        TaskNameAsk {}
    }
    Component {
        id: editorComponent
        TaskEditSheet {
            pickers: root
        }
    }
    Component {
        id: confirmComponent
        TaskConfirm {}
    }
}
