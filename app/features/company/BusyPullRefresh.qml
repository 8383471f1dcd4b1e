import QtQuick
import Vexlo

// Pull-down refresh for a page whose model says when its refresh runs: a pull emits pulled(),
// and the spinner shows until `busy` falls (at once when the pull started nothing).
//   BusyPullRefresh { flickable: list; busy: model.loading; onPulled: model.refresh() }
TaskPullRefresh {
    id: root

    property bool busy: false
    property var finish: null

    signal pulled()

    onRefresh: (finish) => {
        root.finish = finish;
        root.pulled();
        if (!root.busy)
            root.done();
    }
    onBusyChanged: {
        if (!busy)
            done();
    }

    function done() {
        if (!finish)
            return;
        const end = finish;
        finish = null;
        end();
    }
}
