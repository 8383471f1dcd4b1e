/*
 * Tests FilePicker, which turns a chooseFile call into a fileWanted signal carrying a request
 * number, a title and filters. The waiting task finishes when answer or dismiss is called with
 * that number. A non-empty URL comes back as the chosen file, while an empty URL or a dismissal
 * gives no value. Answers for a number never issued, or for a request already answered, are
 * ignored, and two pending requests resolve independently.
 */
#include "core/platform/FilePicker.h"
#include "support/Await.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

// The window's file panel as screens meet it: a request announced to the window, and the
// window's answer handed back to the screen that asked.
class FilePickerTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void answersGoToTheirOwnRequest();
};

void FilePickerTest::answers_data()
{
    QTest::addColumn<QUrl>("answer");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("chosen");
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/ann/logo.png"));
    // The answer comes later from a 10 ms timer, after chooseFile has begun waiting.
    QTest::newRow("a file chosen later") << file << false << true;
    // The answer is given synchronously inside the fileWanted handler, while the request is still
    // being announced, and must still be delivered.
    QTest::newRow("a file chosen while the request is announced") << file << true << true;
    // An empty URL stands for a closed panel and yields no value.
    QTest::newRow("the panel closed") << QUrl() << false << false;
}

void FilePickerTest::answers()
{
    QFETCH(QUrl, answer);
    QFETCH(bool, atOnce);
    FilePicker picker;
    // The spy's signal arguments are the request number at 0, the title at 1 and the filters at 2.
    QSignalSpy wanted(&picker, &FilePicker::fileWanted);
    connect(&picker, &FilePicker::fileWanted, this, [&](int request) {
        if (atOnce)
            picker.answer(request, answer);
        else
            QTimer::singleShot(10, &picker, [&picker, request, answer] { picker.answer(request, answer); });
    });
    const std::optional<QUrl> result =
        test::await(picker.chooseFile({QStringLiteral("Logo"), {QStringLiteral("Logo (*.png)")}}));
    QCOMPARE(wanted.size(), 1);
    QCOMPARE(wanted.first().at(1).toString(), QStringLiteral("Logo"));
    QCOMPARE(wanted.first().at(2).toStringList(), QStringList{"Logo (*.png)"});
    QFETCH(bool, chosen);
    QCOMPARE(result.has_value(), chosen);
    if (chosen)
        QCOMPARE(*result, answer);
}

void FilePickerTest::answersGoToTheirOwnRequest()
{
    FilePicker picker;
    QList<int> requests;
    connect(&picker, &FilePicker::fileWanted, this, [&](int request) { requests.append(request); });
    // The outer optional is set when the task finishes. The inner one holds the chosen URL, or
    // nothing.
    std::optional<std::optional<QUrl>> first;
    std::optional<std::optional<QUrl>> second;
    auto ask = [&picker](std::optional<std::optional<QUrl>> &into) -> QCoro::Task<> {
        FileChoice choice; // GCC 12: no temporaries inside a co_await
        into = co_await picker.chooseFile(choice);
    };
    // The tasks are not awaited; each runs until it waits on chooseFile and stays pending.
    ask(first);
    ask(second);
    QCOMPARE(requests.size(), 2);
    // An answer to no request, and a second answer to one, are ignored.
    picker.answer(requests.last() + 1, QUrl(QStringLiteral("file:///stray.png")));
    // This answers the second request; the dismiss that follows is a second answer and is ignored.
    picker.answer(requests.last(), QUrl(QStringLiteral("file:///b.png")));
    picker.dismiss(requests.last());
    // QTRY_VERIFY keeps the event loop running, so a result delivered on a later turn is still
    // seen.
    QTRY_VERIFY(second.has_value());
    QCOMPARE(*second, std::optional<QUrl>(QUrl(QStringLiteral("file:///b.png"))));
    // Answering the second request leaves the first one pending.
    QVERIFY(!first.has_value());
    picker.dismiss(requests.first());
    QTRY_VERIFY(first.has_value());
    // Dismissing resolves the task with no URL.
    QVERIFY(!first->has_value());
}

QTEST_MAIN(FilePickerTest)
#include "tst_file_picker.moc"
