# One place for the language level, warnings and Qt defines that every target shares.
add_library(datelark_compiler_settings INTERFACE)
target_compile_features(datelark_compiler_settings INTERFACE cxx_std_20)
target_compile_options(datelark_compiler_settings INTERFACE -Wall -Wextra)


if(DATELARK_SANITIZE)
  target_compile_options(datelark_compiler_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(datelark_compiler_settings INTERFACE -fsanitize=address,undefined)
endif()
