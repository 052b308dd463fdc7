# The windows' std::function members that no program file assigns and that say no fallback, named;
# a probe tree with one such member planted must be refused, naming it.
add_executable(seam_check ${CMAKE_CURRENT_LIST_DIR}/seam_check.cpp)
oxr_warnings(seam_check)
add_test(NAME seam_check COMMAND seam_check ${PROJECT_SOURCE_DIR} ui app)
add_test(NAME seam_check_probe COMMAND seam_check ${CMAKE_CURRENT_LIST_DIR}/probe ui app)
set_tests_properties(seam_check_probe PROPERTIES PASS_REGULAR_EXPRESSION
  "^unassigned: ui/Frm_probe.h: TfrmProbe::OnlyTestsFill\n5 members, 1 unassigned\n$")
