# Draws the program's desktop icons, run by hand like make_images:
#   build/<dir>/bin/make_app_icons --out packaging/icons
# The scalable icon needs Qt's SVG module; without it the tool is not built.
find_package(Qt6 QUIET COMPONENTS Svg)
if(TARGET Qt6::Svg)
    add_executable(make_app_icons app_icons.cpp logo.cpp ${PROJECT_SOURCE_DIR}/tools/offscreen_env.h)
    target_include_directories(make_app_icons PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(make_app_icons PRIVATE Qt6::Gui Qt6::Svg)
endif()
