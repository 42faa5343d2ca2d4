# Warning and sanitizer flags shared by every target of the project.
add_library(eh_flags INTERFACE)
target_compile_options(eh_flags INTERFACE -Wall -Wextra -Wpedantic)
if(EH_WERROR)
  target_compile_options(eh_flags INTERFACE -Werror)
endif()
if(EH_SANITIZE)
  target_compile_options(eh_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
  target_link_options(eh_flags INTERFACE -fsanitize=address,undefined)
endif()
