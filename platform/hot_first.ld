/* Where the programs' code and constants lie in the file. Used with INSERT, so
   the linker's default layout stays and these sections only go in front of it.

   The kernel maps a program's file pages around each fault in 64 KB windows,
   and a program alone owns every page it maps. So what a program runs while it
   starts and waits must lie together, in as few windows as it fills, and what it
   never runs (printf, locale and gettext, the dynamic loader's dlopen, wide
   stdio, the demangler, the unwinder) must lie in windows of its own, which are
   then never mapped. The code of libc, libgcc and libstdc++ goes in here by
   archive member (their members are not split into a section a function), ours
   whole, but for the help printed to a host shell and the cold parts the
   compiler splits off. A pattern that matches nothing places nothing: a member
   missing here costs memory, never behaviour.

   The constants the programs read at start go into the first segment, with the
   ELF headers that libc reads anyway, instead of a window of .rodata of their
   own. */

SECTIONS
{
  .rodata.hot :
  {
    *libtavro_*.a:*(.rodata .rodata.*)
    :*.cpp.o(.rodata .rodata.*)
    *libc.a:libc-start.o(.rodata .rodata.*)
    *libc.a:dl-load.o(.rodata .rodata.*)
    *libc.a:dl-origin.o(.rodata .rodata.*)
    *libc.a:dl-support.o(.rodata .rodata.*)
    *libc.a:dl-tunables.o(.rodata .rodata.*)
    *libc.a:varshift.o(.rodata .rodata.*)
    *libstdc++.a:hashtable_c++0x.o(.rodata .rodata.*)
  }
}
INSERT AFTER .rela.plt;

SECTIONS
{
  .text.hot :
  {
    /* libc's start in a static program: auxiliary vector, tunables, TLS, the
       vDSO's symbols, the CPU's features, IRELATIVE relocations. */
    *crt1.o(.text .text.*)
    *libc.a:libc-start.o(.text .text.*)
    *libc.a:libc-tls.o(.text .text.*)
    *libc.a:libc_early_init.o(.text .text.*)
    *libc.a:init-first.o(.text .text.*)
    *libc.a:init-misc.o(.text .text.*)
    *libc.a:elision-conf.o(.text .text.*)
    *libc.a:pthread_mutex_conf.o(.text .text.*)
    *libc.a:dl-support.o(.text .text.*)
    *libc.a:dl-tunables.o(.text .text.*)
    *libc.a:dl-load.o(.text .text.*)
    *libc.a:dl-origin.o(.text .text.*)
    *libc.a:dl-reloc.o(.text .text.*)
    *libc.a:dl-tls.o(.text .text.*)
    *libc.a:dl-tls_init_tp.o(.text .text.*)
    *libc.a:dl-early_allocate.o(.text .text.*)
    *libc.a:dl-find_object.o(.text .text.*)
    *libc.a:dl-object.o(.text .text.*)
    *libc.a:dl-setup_hash.o(.text .text.*)
    *libc.a:dl-lookup.o(.text .text.*)
    *libc.a:dl-debug.o(.text .text.*)
    *libc.a:pthread_mutex_lock.o(.text .text.*)
    *libc.a:pthread_mutex_unlock.o(.text .text.*)
    *libc.a:cxa_atexit.o(.text .text.*)
    *libc.a:getenv.o(.text .text.*)
    *libc.a:ctype-info.o(.text .text.*)
    *libc.a:setjmp.o(.text .text.*)
    *libc.a:sigjmp.o(.text .text.*)
    *libc.a:bsd-_setjmp.o(.text .text.*)
    *libc.a:getrlimit64.o(.text .text.*)
    *libc.a:getrandom.o(.text .text.*)
    *libc.a:mprotect.o(.text .text.*)
    *libc.a:brk.o(.text .text.*)
    *libc.a:sbrk.o(.text .text.*)
    *libc.a:malloc.o(.text .text.*)
    /* The calls that wait for and carry the device's messages. */
    *libc.a:socket.o(.text .text.*)
    *libc.a:connect.o(.text .text.*)
    *libc.a:sendmsg.o(.text .text.*)
    *libc.a:recvmsg.o(.text .text.*)
    *libc.a:poll.o(.text .text.*)
    *libc.a:read.o(.text .text.*)
    *libc.a:close.o(.text .text.*)
    /* The string functions' selectors, all run at start, and the forms this
       machine's processors pick (AVX2, EVEX, AVX-512). */
    *libc.a:memchr.o(.text .text.*)
    *libc.a:memcmp.o(.text .text.*)
    *libc.a:memcpy.o(.text .text.*)
    *libc.a:memmove.o(.text .text.*)
    *libc.a:mempcpy.o(.text .text.*)
    *libc.a:memset.o(.text .text.*)
    *libc.a:rawmemchr.o(.text .text.*)
    *libc.a:stpcpy.o(.text .text.*)
    *libc.a:strcasecmp_l.o(.text .text.*)
    *libc.a:strchr.o(.text .text.*)
    *libc.a:strchrnul.o(.text .text.*)
    *libc.a:strcmp.o(.text .text.*)
    *libc.a:strcpy.o(.text .text.*)
    *libc.a:strcspn.o(.text .text.*)
    *libc.a:strlen.o(.text .text.*)
    *libc.a:strncmp.o(.text .text.*)
    *libc.a:strnlen.o(.text .text.*)
    *libc.a:strrchr.o(.text .text.*)
    *libc.a:strspn.o(.text .text.*)
    *libc.a:strstr.o(.text .text.*)
    *libc.a:wcslen.o(.text .text.*)
    *libc.a:wcsnlen.o(.text .text.*)
    *libc.a:wmemchr.o(.text .text.*)
    *libc.a:wmemset.o(.text .text.*)
    *libc.a:memmove-avx-unaligned-erms.o(.text .text.*)
    *libc.a:memmove-evex-unaligned-erms.o(.text .text.*)
    *libc.a:memmove-avx512-unaligned-erms.o(.text .text.*)
    *libc.a:memset-avx2-unaligned-erms.o(.text .text.*)
    *libc.a:memset-evex-unaligned-erms.o(.text .text.*)
    *libc.a:memset-avx512-unaligned-erms.o(.text .text.*)
    *libc.a:strlen-avx2.o(.text .text.*)
    *libc.a:strlen-evex.o(.text .text.*)
    *libc.a:strcmp-avx2.o(.text .text.*)
    *libc.a:strcmp-evex.o(.text .text.*)
    *libc.a:strncmp-avx2.o(.text .text.*)
    *libc.a:strncmp-evex.o(.text .text.*)
    *libc.a:strrchr-avx2.o(.text .text.*)
    *libc.a:strrchr-evex.o(.text .text.*)
    /* libstdc++: allocation, static locals, the hash tables. */
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:guard.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text.startup .text.startup.*)
    *libstdc++.a:hash_bytes.o(.text .text.*)
    *libstdc++.a:hashtable_c++0x.o(.text .text.*)
    /* Ours: the help for a host shell only when asked, the cold parts never. */
    *libtavro_platform.a:host_help.cpp.o(.text.*HostAsksForHelp*)
    *libtavro_*.a:*(EXCLUDE_FILE(*host_help.cpp.o) .text EXCLUDE_FILE(*host_help.cpp.o) .text._*)
    *libtavro_*.a:*(.text.startup .text.startup.*)
    :*.cpp.o(.text .text._* .text.startup .text.startup.*)
  }
}
INSERT BEFORE .text;
