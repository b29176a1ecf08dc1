# The video players, on a display with null backends; one test plays a real video, written by
# the sample video encoder.
if(TARGET tess_sample_video)
  tess_add_test(audio_video_tests SOURCES video_player_test.cpp
                LIBS tessarund_game tess_sample_video)
endif()
