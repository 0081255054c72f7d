# The tests the browser build's suite leaves out under node, each for its reason. Read by
# ctest (tests/CMakeLists.txt, zk_web_labels) with _zk_found set to the tests of one program;
# a test named by a pattern gets the labels web-excluded and web-<why>, and scripts/test runs
# the browser suite with `ctest -LE web-excluded`. What these tests check still runs in the
# three desktop builds; what the browser adds is checked in the page (tests/web).
function(zk_web_exclude why reason)
  foreach(pattern IN LISTS ARGN)
    foreach(t IN LISTS _zk_found)
      if(t MATCHES "${pattern}")
        set_tests_properties("${t}" PROPERTIES LABELS "web-excluded;web-${why}")
      endif()
    endforeach()
  endforeach()
endfunction()

zk_web_exclude(needs-fork "it runs part of itself in a child process, and a node program cannot fork"
  "^PrefsFileTest\\.WritesReportedBeforeAKillSurviveIt$" "^PrefsFileTest\\.RandomKillsLoseNoReportedWrite$"
  "^PrefsFacadeTest\\.AnInMemoryStoreServesBeforeAnyIsChosen$"
  "^Folders/PrefsUnusableTest\\.FallsBackToMemoryAndSaysSo/ReadOnlyFolder$" "^Files/PrefsReadOnlyTest\\.")
zk_web_exclude(needs-file-times "it sets a file's modification time back, which node's file system under the browser build does not do"
  "^SceneFileTest\\.InstantiatedTemplateIsReadOnceAndAgainWhenItsFileChanges$")
zk_web_exclude(needs-threads "it checks the store's checkpoint thread, which a build without threads does not have"
  "^PrefsFileTest\\.BackgroundCheckpointsReachTheMainFile$" "^Journals/PrefsJournalTest\\..*/LogAndItsThread$")
zk_web_exclude(needs-threads "it posts ad network events from threads of its own, and the browser build has no threads (there the networks call back on the main loop)"
  "^MainThreadQueueThreads\\." "^SdkThread\\." "^Networks\\.EventsFromTheSdksThreadWaitForTheNextFrameAndKeepTheirOrder$")
zk_web_exclude(needs-proc "it reads the machine's memory from /proc, which the browser build's device facts do not"
  "^DeviceTest\\.DesktopMemoryIsTheMachines$")
zk_web_exclude(desktop-platform "it expects the desktop's platform name; the browser build reports WebGL"
  "^DeviceTest\\.AFakeIsWhatTheGameSees$")
zk_web_exclude(needs-stderr-capture "it reads its own stderr back through a pipe, which node's file system cannot give it"
  "^LogTest\\.")
zk_web_exclude(needs-window "it opens a desktop window; under node there is no page to draw in (the page tests draw in Chromium)"
  "^WindowTest\\." "^test_engine_desktop_window_xvfb$" "^cli\\.window_")
zk_web_exclude(desktop-display "it checks the desktop's display variables; the browser build's display is the page"
  "^DisplayTest\\.NeedsDisplayOrWaylandAndSaysHowToRunWithout$")
zk_web_exclude(needs-gamepad-api "it starts SDL's game controllers, whose browser driver asks the page's navigator for gamepads, and node has no navigator (the headless game never starts them)"
  "^SdlVirtualPad\\.")
