// What a program copied, pasted after the program has ended: the about
// program (build/VarnexIdfAbout) runs as a process of its own on the desktop,
// Return answers its question with Yes, and once it has ended this test reads
// the clipboard as any other program would paste it (through Qt). Once with a
// clipboard manager running, which is handed the text, and once without one,
// where the program's clipboard keeper serves it until another program copies.
//   DesktopClipboard  runs on the 1280 x 1024 desktop (run-on-desktop)

#include "ClipboardKeeper.h"
#include "XDesktopTesting.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <memory>
#include <string>

namespace {

const QString kBuild = QStringLiteral(PLATEWRIGHT_BUILD_DIR);

// The running keepers of this build (by their program file).
int KeeperCount()
{
    const QString keeper = QFileInfo(kBuild + "/" + forms::kClipboardKeeperName).canonicalFilePath();
    int n = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == keeper) ++n;
    return n;
}

// Processes events until `done` holds; at most 10 s.
bool Within10s(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

std::string Pasted()
{
    QCoreApplication::processEvents();
    return QGuiApplication::clipboard()->text().toStdString();
}

// This test copies a text of its own: what came before is no longer on the
// clipboard, and a keeper still serving an earlier copy ends.
void CopyOwnText()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("copied by the test"));
    ASSERT_TRUE(Within10s([] { return KeeperCount() == 0; })) << "a keeper did not end when the test copied";
    ASSERT_EQ(Pasted(), "copied by the test");
}

// Runs the about program and answers its box with Return (Yes, the default)
// until the program ends.
void CopyTheAboutDetails()
{
    QProcess about;
    about.setProgram(kBuild + "/VarnexIdfAbout");
    about.setProcessChannelMode(QProcess::ForwardedChannels);
    about.start();
    ASSERT_TRUE(about.waitForStarted(10000)) << about.program().toStdString();
    QElapsedTimer clock;
    clock.start();
    // A key sent while the box is still being mapped can go unseen: Return again until it ends.
    while (about.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        desktop_testing::PressKeyInWindowOf(static_cast<pid_t>(about.processId()), 0xff0d, 1.0);
        about.waitForFinished(300);
    }
    ASSERT_EQ(about.state(), QProcess::NotRunning) << "the about box did not take Return";
    ASSERT_EQ(about.exitStatus(), QProcess::NormalExit);
}

void ExpectTheAboutDetails(const std::string& pasted)
{
    EXPECT_EQ(pasted.rfind("Torvane Platewright\nVer : ", 0), 0u) << pasted;
    const std::string last = "\nTorvane Version 0\n";
    EXPECT_TRUE(pasted.size() > last.size() && pasted.compare(pasted.size() - last.size(), last.size(), last) == 0)
        << pasted;
    EXPECT_EQ(pasted.find("Clipboard"), std::string::npos) << pasted;
}

class DesktopClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server with a window manager (tests/desktop/run-on-desktop)";
        ASSERT_FALSE(desktop_testing::SelectionHasOwner("CLIPBOARD_MANAGER")) << "a clipboard manager runs already";
    }
};

TEST_F(DesktopClipboard, TheAboutDetailsArePastedAfterTheProgramHasEnded)
{
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "with a clipboard manager" : "without a clipboard manager");
        CopyOwnText();
        std::unique_ptr<desktop_testing::TClipboardManager> manager;
        if (withManager) {
            manager = std::make_unique<desktop_testing::TClipboardManager>();
            ASSERT_TRUE(manager->Running());
        }
        CopyTheAboutDetails();
        ExpectTheAboutDetails(Pasted());
        // Pasted twice, as a user may.
        ExpectTheAboutDetails(Pasted());
        if (withManager) {
            EXPECT_EQ(manager->Saves(), 1) << "the program hands its copy over to the manager";
            EXPECT_EQ(KeeperCount(), 0) << "nor does it start a keeper then";
        } else {
            EXPECT_EQ(KeeperCount(), 1);
        }
    }
    // The keeper ends once another program copies.
    CopyOwnText();
}

}  // namespace
