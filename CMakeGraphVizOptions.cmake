# `cmake --graphviz=FILE` draws the program's own targets: its libraries and
# its two programs, without third-party libraries, tests, benchmarks, fuzz
# targets or tools, and without the object libraries that carry a library's
# resources (its translations). The README's picture is this graph.
set(GRAPHVIZ_GRAPH_NAME "KordaxRarizu")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS
  "^fuzz_" "^bench_" "_tests$" "_test_support$" "_probe$" "Probe$"
  "^vexasim$" "^icmpresponder$" "^slowrouter$" "^readme_pictures$" "^make_app_icons$" "_resources_[0-9]+$")
