// The entry for running the dialog inside the host, and the placing of the
// parts on a thread of its own.

#include "TorvanePartUtils.h"
#include "VarnexIdfImportForm.h"

#include "WinUtils.h"

using namespace TorvaneX;

// ---- Placing thread ------------------------------------------------------------------

TPlacePartsThread::~TPlacePartsThread()
{
    Terminate();
    WaitFor();
}

// Start takes effect once: a second call returns at once, so a running std::thread is never
// assigned over, which would call std::terminate.
void TPlacePartsThread::Start()
{
    if (fStarted) return;
    fStarted = true;
    fThread = std::thread([this]() { Execute(); });
}

void TPlacePartsThread::WaitFor()
{
    if (fThread.joinable()) fThread.join();
}

bool TPlacePartsThread::WaitFor(std::chrono::milliseconds aTimeout)
{
    // Before Start no thread will ever signal fEnd, so the timed wait reports the end at once
    // instead of sleeping through its whole timeout.
    if (!fStarted) return true;
    std::unique_lock<std::mutex> lock(fEndMutex);
    // True once Execute has set fEnded under fEndMutex; the predicate also covers spurious wakeups
    // and a notify sent before this wait began. False on timeout, and unlike the untimed WaitFor
    // this never joins.
    return fEnd.wait_for(lock, aTimeout, [this]() { return fEnded; });
}

void TPlacePartsThread::Execute() noexcept
{
    {
        // The guard's scope holds PlaceAll only and closes before the end is signalled.
        com::TComInitGuard com;
        // Execute is noexcept, so an exception leaving it would end the program; each one becomes
        // a single error-log line instead.
        try {
            PlaceAll();
        } catch (const std::exception& e) {
            AddFailure(e.what());
        } catch (...) {
            AddFailure("unknown exception");
        }
    }
    {
        // fEnded is written under the mutex the waiter holds, so a waiter cannot test the
        // predicate, miss the change and then sleep.
        std::lock_guard<std::mutex> lock(fEndMutex);
        fEnded = true;
    }
    fEnd.notify_all();
}

void TPlacePartsThread::PlaceAll()
{
    // Errors thrown here reach Execute and become its one failure line.
    if (!tmpTorvaneRoot) throw com::EOleException("Torvane is not connected");
    // With no session given, the host's first session (index 0) is taken, and it must be an
    // assembly.
    if (!AssySession) {
        auto sessions = tmpTorvaneRoot->Get_Sessions();
        auto first = sessions ? sessions->Get_Item(OleVariant::SmallInt(0)) : nullptr;
        AssySession = std::dynamic_pointer_cast<IKRAssemblySession>(first);
        if (!AssySession) throw com::EOleException("The first open document is not an assembly");
    }
    // A null list places nothing.
    const int count = PlaceList ? PlaceList->Count() : 0;
    TorvanePartUtils::TPartPlacer placer(AssySession);
    // Terminated is checked before each entry, so a stop takes effect after the current part;
    // later entries are not placed.
    for (int i = 0; i < count && !Terminated(); ++i) {
        // PartName, Xform, PartOcc and PartColour hold the results of the latest entry dealt with.
        PartName = PlaceList->GetPartRecord(i)->PartName;
        const TPlacedEntry entry = TTorvaneIdfImport::PlacePlacementEntry(placer, *PlaceList, i, Settings, ErrorLog);
        Xform = entry.Xform;
        PartOcc = entry.Occurrence;
        PartColour = entry.Colour;
        // Counts entries dealt with, placed or not; the dialog polls it through Progress(). After
        // the entry at index 4 it is 5.
        fProgress = i + 1;
        // Called on the placing thread, not the dialog's.
        if (OnPartPlaced) OnPartPlaced(i);
    }
}

void TPlacePartsThread::AddFailure(const std::string& aMessage) noexcept
{
    // Add may allocate and throw, which inside a noexcept function would end the program.
    try {
        ErrorLog.Add("Exception : Placing parts in thread | ", aMessage, "");
    } catch (...) {
        // Out of memory while reporting: the line is lost, the thread still ends.
    }
}

// ---- Dialog -------------------------------------------------------------------------

void TTorvaneIdfImport::PlacePartsInAssemblyInThread(const TAssemblyPtr& aAssySession)
{
    // The untimed WaitFor joins without Terminate, so an earlier run places all its parts before
    // its object is replaced.
    if (fPlacePartsThread) fPlacePartsThread->WaitFor();
    // The list is prepared before the thread is handed PartPlaceList.
    PrepareGlobalPlacementList();
    auto thread = std::make_unique<TPlacePartsThread>();
    thread->PlaceList = PartPlaceList;
    thread->tmpTorvaneRoot = TorvaneRoot;
    thread->AssySession = aAssySession;
    // Built here because it reads dialog controls; the thread gets the part files and colours
    // already worked out.
    thread->Settings = PlacementSettings();
    thread->OnPartPlaced = OnPartPlaced;
    fPlacePartsThread = std::move(thread);
    // Stays valid for as long as fPlacePartsThread keeps this object.
    TPlacePartsThread& placing = *fPlacePartsThread;

    UpDateCaption("Placing Parts");
    SetStepTime(true);
    placing.Start();
    bool stopped = false;
    try {
        // Until the thread has joined, this thread makes no host call: the
        // pages are hidden, and Stop is the only control left to press.
        ProgressInit(PartPlaceList->Count());
        int shown = 0;
        // Polling every 20 ms keeps StopCheck and the progress bar live; the loop leaves only once
        // the thread has set fEnded.
        for (bool ended = false; !ended;) {
            ended = placing.WaitFor(std::chrono::milliseconds(20));
            // stopped latches, so Terminate is asked for once while the loop keeps waiting for the
            // thread to really end.
            if (!stopped && StopCheck()) {
                placing.Terminate();
                stopped = true;
            }
            // The bar catches up one step per entry finished since the last poll: with shown at 3
            // and Progress at 7, ProgressStep runs four times.
            for (const int done = placing.Progress(); shown < done; ++shown) ProgressStep();
        }
    } catch (...) {
        placing.Terminate();
        placing.WaitFor();
        throw;
    }
    placing.WaitFor();
    // The thread's lines are copied only after the join, when nothing writes that log any more.
    ImportIDF->ErrorLog.AddStrings(placing.ErrorLog);
    // A stopped run leaves its step timer and bar as they are and writes no timing line.
    if (stopped) return;
    SetStepTime(false);
    ProgressReset();
    ImportIDF->SummaryLog.Add("Time for placing parts : " + StepTime());
}

// ---- Add-in entry ---------------------------------------------------------------------

void TTorvaneIdfImport::Run_Import(int ActionIndex, const TorvaneX::IDispatchPtr& Root)
{
    AssyExt = ".KR_ASM";
    PartExt = ".KR_PRT";
    // The guard resets TorvaneRoot on every exit from here, throws and the early return included,
    // so the root is not held after the action.
    struct TRootRelease {
        TRootPtr& root;
        ~TRootRelease() { root.reset(); }
    } release{TorvaneRoot};
    TorvaneRoot = std::dynamic_pointer_cast<IKRRoot>(Root);
    // A non-null Root without this interface is an error; a null Root just returns.
    if (Root && !TorvaneRoot) throw com::EOleException("Interface not supported");
    if (!TorvaneRoot) return;
    AssignCommonSettings(Apptitle);
    HelpFilename = WinUtils::GetDLLPath(true) + "Help/" + "TorvaneIDF.Hlp";
    HelpFile = HelpFilename;
    // 0 opens the dialog modally, 1 and 3 show about boxes, 2 shows help; any other index does
    // nothing.
    switch (ActionIndex) {
    case 0: ShowModal(); break;
    case 1: ShowAboutDetails("Torvane Platewright", "Varnex", TorvaneRoot->Get_version()); break;
    case 2: DisplayProductHelp(); break;
    case 3: ShowAboutDetails("Torvane Platewright Active X Server Test", "Varnex", "Test"); break;
    default: break;
    }
}

void TTorvaneIdfImport::Run_Test() {}

void TTorvaneIdfImport::ImportActions() {}
