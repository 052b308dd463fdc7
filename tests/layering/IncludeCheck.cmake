# The include rule inside the generator (its stages, no circles between units),
# and two probes that plant a fault of each kind in a small tree and must be refused, naming both files.
add_executable(include_check ${CMAKE_CURRENT_LIST_DIR}/include_check.cpp)
oxr_warnings(include_check)
add_test(NAME include_check COMMAND include_check ${PROJECT_SOURCE_DIR} generator/Stages.txt generator)
set(probes ${CMAKE_CURRENT_LIST_DIR}/include-probes)
add_test(NAME include_check_probe_stage COMMAND include_check ${probes}/stage generator/Stages.txt generator)
set_tests_properties(include_check_probe_stage PROPERTIES PASS_REGULAR_EXPRESSION
  "stage: generator/passes/Pass.cpp \\(passes\\) includes generator/run/Sequence.h \\(run\\), a higher stage")
add_test(NAME include_check_probe_circle COMMAND include_check ${probes}/circle generator/Stages.txt generator)
set_tests_properties(include_check_probe_circle PROPERTIES PASS_REGULAR_EXPRESSION
  "circle: generator/program/Alpha.h includes generator/program/Beta.h, and generator/program/Beta.cpp includes generator/program/Alpha.h back")
