/*
 * Pairs file-panel requests with their answers by number. chooseFile takes the next request id,
 * records it as waiting, emits fileWanted and suspends until answer() has stored a URL under that
 * id. The waiting list turns away answers to unknown or already answered requests.
 */
#include "core/platform/FilePicker.h"

#include <QCoro/QCoroSignal>

namespace vexlo {

QCoro::Task<std::optional<QUrl>> FilePicker::chooseFile(FileChoice choice)
{
    const int request = ++m_lastRequest;
    m_waiting.append(request);
    emit fileWanted(request, choice.title, choice.nameFilters);
    // The window may answer at once, from inside fileWanted.
    while (!m_answers.contains(request))
        co_await qCoro(this, &FilePicker::answered);
    const QUrl url = m_answers.take(request);
    if (url.isEmpty())
        co_return std::nullopt;
    co_return std::optional<QUrl>(url);
}

void FilePicker::answer(int request, const QUrl &url)
{
    if (!m_waiting.removeOne(request))
        return;
    m_answers.insert(request, url);
    emit answered(request, url);
}

const Provider<FilePicker> filePickerProvider{[](ProviderContainer &) { return new FilePicker(); }};

} // namespace vexlo
