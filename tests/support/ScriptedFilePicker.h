#pragma once

#include "core/platform/FilePicker.h"
#include "core/state/ProviderContainer.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace vexlo::test {

// A file panel whose user picks what the test scripted, at once, and that keeps what it was
// asked for.
class ScriptedFilePicker : public FilePicker {
public:
    // What the user picks next; none closes the panel without a choice.
    std::optional<QUrl> pick;
    QList<FileChoice> asked;

    QCoro::Task<std::optional<QUrl>> chooseFile(FileChoice choice) override
    {
        asked.append(choice);
        std::optional<QUrl> answer = pick;
        co_return answer;
    }

    // Takes the file panel's place in `container`; call it before anything reads the panel.
    static ScriptedFilePicker &install(ProviderContainer &container)
    {
        container.overrideWith(filePickerProvider, [](ProviderContainer &) { return new ScriptedFilePicker(); });
        return *static_cast<ScriptedFilePicker *>(container.read(filePickerProvider));
    }
};

} // namespace vexlo::test
