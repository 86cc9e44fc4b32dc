# The sanitizer runtimes' options for our runs under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer; sourced by scripts/asan-tests.sh and scripts/state-fuzz.sh.
#
# intercept_tls_get_addr=0: clang 14's runtime guesses the size of a module's dynamic thread-local
# block from 16 bytes in front of it whenever the block starts 16 bytes into a page. glibc 2.36
# allocates those blocks with malloc, so about one process in thirty whose main thread touches a
# loaded library's thread-local data (a host with the plug-in's editor) read an ASan chunk header
# as that range, and the leak check at exit crashed scanning it ("Tracer caught signal 11",
# "DTLS ... at 0x7ba-0x10000000018bc"). The blocks stay reachable through the thread's own TLS
# (the dtv pointer), so the leak check loses nothing by not tracking them.
sanitizer_suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$sanitizer_suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_suppressions/ubsan.supp"
